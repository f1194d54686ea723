// listconv entry point (placeholder until the converter lands).
int main() { return 0; }
