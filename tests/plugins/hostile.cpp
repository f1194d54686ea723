// Libraries that misbehave when loaded or asked, built for the plug-in tests: each defines
// one of HOSTILE_CRASH, HOSTILE_HANG, HOSTILE_NONAME, HOSTILE_EMPTY, HOSTILE_LONG.
#include <cstdlib>

namespace
{

struct TOnLoad {
    TOnLoad()
    {
#if defined(HOSTILE_CRASH)
        std::abort();
#elif defined(HOSTILE_HANG)
        static volatile int spin = 0;
        for (;;)
            spin = spin + 1;
#endif
    }
};
const TOnLoad onLoad;

} // namespace

extern "C" {
#if defined(HOSTILE_EMPTY)
__attribute__((visibility("default"))) const char *GetName()
{
    return "";
}
#elif defined(HOSTILE_LONG)
__attribute__((visibility("default"))) const char *GetName()
{
    // 300 characters: only 255 of them may be taken.
    static char name[301];
    for (int i = 0; i < 300; ++i)
        name[i] = char('a' + i % 26);
    return name;
}
#elif !defined(HOSTILE_NONAME)
__attribute__((visibility("default"))) const char *GetName()
{
    return "never seen";
}
#endif
__attribute__((visibility("default"))) int Other()
{
    return 1;
}
}
