// listconv entry point: hands the command line and the console to the converter.
#include "listconv/app.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return listconv::Run(args, stdout, stderr, stdin);
}
