// Accessibility of the panel strip: its handles and tabs as items that screen readers can press.
#pragma once

class TPanelManager;

// Registers the factory that gives every TPanelManager its accessible interface (once).
void InstallPanelStripAccessibility();
// Tells assistive tools that the strip's handles and tabs changed.
void NotifyPanelStripChanged(TPanelManager *strip);
