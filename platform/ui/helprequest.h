// Help by context number: dialogs ask for it here, the main window answers with its
// manual. Nothing happens until a handler is installed.
#pragma once

#include <functional>

namespace keldo
{

void SetHelpHandler(std::function<void(int context)> handler); // empty removes it
void RequestHelp(int context);

} // namespace keldo
