// A fake tool for the tests: writes its arguments (NUL-terminated, one each) to the file
// named by its first argument, and its working directory as the first record.
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    FILE *f = std::fopen(argv[1], "wb");
    if (!f)
        return 3;
    char cwd[4096];
    const char *dir = getcwd(cwd, sizeof cwd) ? cwd : "";
    std::fwrite(dir, 1, __builtin_strlen(dir) + 1, f);
    for (int i = 2; i < argc; ++i)
        std::fwrite(argv[i], 1, __builtin_strlen(argv[i]) + 1, f);
    std::fclose(f);
    return 0;
}
