// The main window's commands as data: one entry per menu, item and speed button, keyed by
// the identifier code finds it by, with its caption, keys, group, enabling rule and handler.
#pragma once

#include <QString>

#include <span>

namespace keldo
{

class TMainWindow;

// Every command is a method of the window without arguments.
using TActionHandler = void (TMainWindow::*)();

// What enables an item beyond its command group, judged on the editor that drives the
// status bar.
enum class TActionRule {
    None,
    Selection, // a selection
    EditableSelection, // a selection in an editor that is not a split view
    Paste, // text on the clipboard, not a split view
    Editable, // not a split view
    Undo,
    Redo,
    HelpFile1, // the configuration names that help file
    HelpFile2,
    HelpFile3,
    MacroRules, // the configuration names its macro rules
    CanHighlight, // a document is open and the configuration allows highlighting (canHL)
    CanIndent, // a document is open and the configuration allows auto indent (canId)
    TreeBeside, // a document is open and the tree is not in the tray (Close Tree)
};

enum class TActionKind { Menu, Item, Separator };

struct TActionDef {
    TActionKind kind = TActionKind::Item;
    const char *id = ""; // object name; empty for a separator
    const char *parent = nullptr; // the menu it sits in; nullptr: the menu bar
    const char *caption = "";
    int tag = -1; // command group (the item's tag); -1: none
    const char *key = ""; // its shortcut
    TActionHandler handler = nullptr; // for a menu: runs when the menu opens
    bool checkable = false;
    bool checked = false;
    TActionRule rule = TActionRule::None;
    const char *secondKey = ""; // yields to every other command's key
    const char *shownKey = ""; // shown beside the caption, bound by another item

    constexpr TActionDef Check(bool on = false) const
    {
        TActionDef d = *this;
        d.checkable = true;
        d.checked = on;
        return d;
    }
    constexpr TActionDef Rule(TActionRule r) const
    {
        TActionDef d = *this;
        d.rule = r;
        return d;
    }
    constexpr TActionDef Second(const char *k) const
    {
        TActionDef d = *this;
        d.secondKey = k;
        return d;
    }
    constexpr TActionDef Shown(const char *k) const
    {
        TActionDef d = *this;
        d.shownKey = k;
        return d;
    }
};

// When a main-bar button is enabled: always, with command group 1 and later, or with
// groups 3 to 5 only.
enum class TButtonGroup { Always, FromGroup1, FromGroup3 };

struct TButtonDef {
    const char *id;
    const char *section; // "File", "Edit", "Project", "Window", "Help"
    const char *caption; // also its hint
    const char *icon; // theme icon name
    const char *command; // the item whose handler and enabling rule it shares, or nullptr
    TActionHandler handler; // without a command: its own (nullptr: it does nothing)
    bool hidden; // not on the bar until the user adds it
    TButtonGroup group;
    const char *glyph = ""; // text drawn instead of a picture
};

// A command that a configuration adds: a menu item and a tools-bar button.
struct TDynamicCommand {
    enum Menu { QuickView, Tool, ToolHelp } menu;
    QString caption;
    int tag; // quick-view number or tool row
    QString key;
    QString section; // of the tools bar
    QString buttonName, buttonCaption, picture;
};

// In menu order: a menu comes before its items.
std::span<const TActionDef> MainActions();
// In bar order.
std::span<const TButtonDef> MainButtons();

} // namespace keldo
