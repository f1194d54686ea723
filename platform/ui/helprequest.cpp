// The one handler of help requests.
#include "platform/ui/helprequest.h"

namespace keldo
{

namespace
{

    std::function<void(int)> &Handler()
    {
        static std::function<void(int)> handler;
        return handler;
    }

} // namespace

void SetHelpHandler(std::function<void(int context)> handler)
{
    Handler() = std::move(handler);
}

void RequestHelp(int context)
{
    if (Handler())
        Handler()(context);
}

} // namespace keldo
