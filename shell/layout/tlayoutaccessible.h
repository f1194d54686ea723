// Accessibility of the layout's painted widgets: the bar grip and the tray indicator.
#pragma once

namespace keldo
{

// Installs the interface factory once; every constructor of those widgets calls it.
void InstallLayoutAccessibility();

} // namespace keldo
