// The table of the main window's menus, items and main-bar buttons.
//
// To wire a command: write it as a public TMainWindow method without arguments and put it
// as the handler of its entry here, in place of &TMainWindow::NotBuiltYet. That is all:
// menus, keys, buttons, groups and the keys the editor gives up follow from the entry.
#include "shell/tactiontable.h"

#include "shell/tmainwindow.h"

namespace keldo
{
namespace
{

    using M = TMainWindow;
    using R = TActionRule;
    using B = TButtonGroup;

    // Builds the entry of a menu or submenu. A null parent puts it on the menu bar; otherwise
    // parent must repeat the id of a menu listed earlier. The tag comes before onOpen, so a menu
    // with an opening hook has to spell out its tag: Menu("File1", nullptr, "File", -1,
    // &M::FillReopenMenu) gives kind Menu, tag -1 and that handler, while Menu("Reopen1", "File1",
    // "&Reopen", 0) gives tag 0 and no handler. Reopen1, Wizard1, QuickView1 and HelpTools1 have
    // no entries under them in this table.
    constexpr TActionDef Menu(const char *id, const char *parent, const char *caption, int tag = -1,
        TActionHandler onOpen = nullptr)
    {
        // Starting from the member defaults leaves the keys empty, the rule at None and both check
        // flags off. A field added to TActionDef therefore needs a sensible default, or every
        // helper here must set it.
        TActionDef d;
        // This has to be set, because a default TActionDef is an Item.
        d.kind = TActionKind::Menu;
        d.id = id;
        d.parent = parent;
        d.caption = caption;
        // 0 is not the same as -1 here: 0 is a command group, -1 means the menu belongs to none.
        // The menus on the bar use -1, while the submenus carry a group of their own.
        d.tag = tag;
        // Shares the field that holds an item's command, so kind must be looked at before the
        // handler is used. The hook sits on the menu whose opening should run it: FillReopenMenu
        // is on File1 and not on Reopen1, so it runs as File opens, before the user can reach the
        // submenu.
        d.handler = onOpen;
        return d;
    }

    // Builds the entry of a command. Tag and key have no defaults, so each item states its group
    // and writes "" when it has no shortcut. The result is a plain value, and Check, Rule, Second
    // and Shown each return a changed copy, so they can be chained in any order. For example,
    // Item("AutoIndent1", "Options1", "Auto Indent", 3, "Alt+I",
    // ...).Check().Rule(TActionRule::CanIndent) ends with tag 3, key Alt+I, checkable true,
    // checked false and rule CanIndent.
    constexpr TActionDef Item(const char *id, const char *parent, const char *caption, int tag,
        const char *key, TActionHandler handler)
    {
        // The default kind is already Item, so it is not set below.
        TActionDef d;
        // Only the pointer is kept, as with the other texts. They must outlive the table, which
        // string literals do. The id is also what the command column of kButtons refers to, so
        // renaming an item means changing its button row as well.
        d.id = id;
        d.parent = parent;
        d.caption = caption;
        d.tag = tag;
        // The main shortcut. An item that should merely display a key bound elsewhere leaves this
        // empty and uses Shown: Close2 has "" here and shows Alt+F3, which Close1 binds. Giving
        // the same key to both would make two items claim it.
        d.key = key;
        // Several entries may share one handler. Close1 and Close2 both run Close1Click, and
        // CreateNotes1 and Notes1 both run CreateNotes1Click, so a change to such a method reaches
        // each of its items. The method gets no argument telling it which item was chosen.
        d.handler = handler;
        return d;
    }

    // Builds a dividing line. Its place comes from its position among the entries with the same
    // parent, so moving items around it in the table moves the line in the menu. File1 has four of
    // these, all alike.
    constexpr TActionDef Sep(const char *parent)
    {
        // The id stays empty, so a separator cannot be looked up by name and several may stand in
        // one menu without clashing. Caption, key and handler keep their empty defaults too.
        TActionDef d;
        d.kind = TActionKind::Separator;
        // The parent decides which menu gets the line, not the entry just above it. The
        // Sep("File1") that follows SaveasRTF1 divides the File menu, although that item sits in
        // SpecialSave1.
        d.parent = parent;
        return d;
    }

    // No mnemonics on File, Tools and Window: Alt+F, Alt+T and Alt+W are commands. Items carry
    // no mnemonic that repeats another command's Alt key.
    const TActionDef kActions[] = {
        Menu("File1", nullptr, "File", -1, &M::FillReopenMenu),
        Item("New1", "File1", "New File", 0, "", &M::New1Click).Second("Ctrl+N"),
        Item("OpenProject1", "File1", "Open Project", 0, "", &M::OpenProject1Click),
        Item("Open1", "File1", "&Open File ...", 0, "F3", &M::Open1Click).Second("Ctrl+O"),
        Item("OpenFileAsProject1", "File1", "Open File As Project", 0, "",
            &M::OpenFileAsProject1Click),
        Item(
            "OpenAllProjectFiles1", "File1", "Open All Project Files", 0, "", &M::OpenAllTreeFiles),
        Menu("Reopen1", "File1", "&Reopen", 0),
        Sep("File1"),
        Item("Save1", "File1", "&Save", 1, "F2", &M::Save1Click).Second("Ctrl+S"),
        Item("SaveAs1", "File1", "Save &As ...", 1, "", &M::SaveAs1Click),
        Item("SaveAll1", "File1", "Save All", 1, "", &M::SaveAllClick),
        Item("SaveAsProject1", "File1", "Save As Project", 1, "", &M::Define1Click),
        Menu("SpecialSave1", "File1", "Special Save", 0),
        Item("SaveasHTML1", "SpecialSave1", "Save as HTML", 1, "", &M::SaveAsHtmlClick),
        Item("SaveasRTF1", "SpecialSave1", "Save as RTF", 2, "", &M::SaveAsRtfClick),
        Sep("File1"),
        Item("Close1", "File1", "&Close", 1, "Alt+F3", &M::Close1Click).Second("Ctrl+W"),
        Item("CloseAll1", "File1", "CloseAll", 1, "", &M::CloseAllCommand),
        Sep("File1"),
        Item("Print1", "File1", "Print", 1, "", &M::Print1Click),
        Item("PrintSetup1", "File1", "Print Setup", 0, "", &M::PrintSetup1Click),
        Sep("File1"),
        Item("Quit1", "File1", "&Quit", 0, "Alt+X", &M::MainExit),

        Menu("Edit1", nullptr, "&Edit"),
        Item("Undo1", "Edit1", "&Undo", 1, "Alt+Backspace", &M::Undo1Click).Rule(R::Undo),
        Item("Redo1", "Edit1", "&Redo", 1, "Shift+Alt+Backspace", &M::Redo1Click).Rule(R::Redo),
        Sep("Edit1"),
        Item("Cut1", "Edit1", "Cu&t", 1, "Shift+Del", &M::Cut1Click).Rule(R::EditableSelection),
        Item("Copy1", "Edit1", "&Copy", 1, "Ctrl+Ins", &M::Copy1Click).Rule(R::Selection),
        Item("Paste1", "Edit1", "&Paste", 1, "Shift+Ins", &M::Paste1Click).Rule(R::Paste),
        Item("Delete1", "Edit1", "&Delete", 1, "Ctrl+Del", &M::Delete1Click)
            .Rule(R::EditableSelection),
        Item("SelectAll1", "Edit1", "SelectAll", 1, "Ctrl+A", &M::SelectAll1Click),
        Sep("Edit1"),
        Item("Find1", "Edit1", "&Find ...", 1, "Ctrl+F", &M::Find1Click),
        Item("FindNext1", "Edit1", "Find &Next", 1, "Ctrl+L", &M::FindNext1Click),
        Item("Replace1", "Edit1", "R&eplace ...", 1, "Ctrl+R", &M::Replace1Click).Rule(R::Editable),
        Item("GoToLine1", "Edit1", "&Go to Line ...", 1, "Ctrl+G", &M::GoToLine1Click),
        Sep("Edit1"),
        Item("ShowClipboard1", "Edit1", "Show Clipboard", 1, "", &M::ShowClipboard1Click),

        Menu("Project1", nullptr, "&Project", -1, &M::Project1Popup),
        Item("CreateProject1", "Project1", "Create Project", 0, "", &M::CreateProject1Click),
        Item("ProjectManager1", "Project1", "Project Manager", 1, "", &M::ProjectManager1Click),
        Item("Define1", "Project1", "Define", 1, "", &M::Define1Click),
        Item("Tree1", "Project1", "Tree", 1, "", &M::RefreshTree),
        Item("ExtractMacros1", "Project1", "Extract Macros", 1, "", &M::ExtractMacros1Click)
            .Rule(R::MacroRules),
        Menu("Wizard1", "Project1", "Wizard", 1),
        Item("PrOption1", "Project1", "Pr. Option", 1, "", &M::PrOption1Click),
        Item("CreateNotes1", "Project1", "Create Notes", 1, "", &M::CreateNotes1Click),
        Menu("QuickView1", "Project1", "Quick View", 1),
        Sep("Project1"),
        Item("ZIPProject1", "Project1", "ZIP Project", 1, "", &M::ZIPProject1Click),
        Item("UnZIPProject1", "Project1", "UnZIP Project", 0, "", &M::UnZIPProject1Click),

        // "Find in Files" first; the configuration adds its tools after it.
        Menu("Tools1", nullptr, "Tools"),
        Item("Grep1", "Tools1", "Find in Files", 0, "Shift+F2", &M::Grep1Click),

        Menu("Options1", nullptr, "&Options", -1, &M::Settings1Click),
        Menu("Font1", "Options1", "Font ...", 3),
        Item("SmallFont", "Font1", "<<", 0, "Ctrl+[", &M::SmallFontClick),
        Item("HighFont", "Font1", ">>", 0, "Ctrl+]", &M::HighFontClick),
        Item("WordWrap1", "Options1", "Word Wrap", 3, "Alt+W", &M::WordWrap1Click).Check(),
        Item("AutoIndent1", "Options1", "Auto Indent", 3, "Alt+I", &M::AutoIndent1Click)
            .Check()
            .Rule(TActionRule::CanIndent),
        Item("Syntax1", "Options1", "Syntax", 3, "Alt+S", &M::Syntax1Click)
            .Check()
            .Rule(TActionRule::CanHighlight),
        Item("LineNumber1", "Options1", "Line Number", 3, "Alt+L", &M::LineNumber1Click).Check(),
        Item("AllChars1", "Options1", "All Chars", 3, "", &M::AllChars1Click).Check(),
        Item("FlyHelp1", "Options1", "Fly Help", 3, "Alt+F", &M::FlyHelp1Click).Check(),
        Sep("Options1"),
        Menu("MainSetup1", "Options1", "Main Setup", 0),
        Item("Change1", "MainSetup1", "&Change", 0, "", &M::Change1Click),
        Item("ToolSetup1", "MainSetup1", "&New Config", 0, "", &M::NewConfig1Click),
        Item("NewBasedOn1", "MainSetup1", "New, &Based on", 0, "", &M::NewBasedOn1Click),
        Item("EditCurrent1", "MainSetup1", "&Edit Current", 0, "Ctrl+Alt+C", &M::EditCurrent1Click),
        Item("EditConfig1", "MainSetup1", "Edit Con&fig", 0, "", &M::EditConfig1Click),
        Menu("Panels1", "Options1", "Panels", 0),
        Item("FilePanel1", "Panels1", "Main Panel", 0, "", &M::FilePanel1Click),
        Item("ToolsPanel1", "Panels1", "Tools Panel", 0, "", &M::ToolsPanel1Click),
        Item("PlugInsPanel1", "Panels1", "Plug-Ins Panel", 0, "", &M::PlugInsPanel1Click),
        Sep("Panels1"),
        Item("AllUp1", "Panels1", "All Up", 0, "", &M::AllUp1Click),
        Sep("Panels1"),
        Item("SavePanels1", "Panels1", "Save Panels", 0, "", &M::SavePanels1Click),
        Item("ShowTips1", "Panels1", "Show Tips", 0, "", &M::ShowTips1Click).Check(),
        Item("TreeinTray1", "Options1", "Tree in Tray", 0, "", &M::TreeinTray1Click).Check(true),
        Item("SkipWarnings1", "Options1", "F4 Skips Warnings", 0, "", &M::SkipWarnings1Click)
            .Check(),

        // The platform's list of open document windows follows the items.
        Menu("Window1", nullptr, "Window", -1, &M::FillWindowMenu),
        Item("Tile1", "Window1", "Tile", 4, "", &M::WinTile),
        Item("Cascade1", "Window1", "Cascade", 4, "", &M::WinCascad),
        Item("ArrangeIcons1", "Window1", "Arrange Icons", 4, "", &M::ArrangeIcons1Click),
        Item("Zoom1", "Window1", "Zoom", 4, "F5", &M::WinZoom),
        Item("Next1", "Window1", "Next", 4, "F6", &M::Next1Click),
        Item("Previous1", "Window1", "Previous", 4, "Shift+F6", &M::Previous1Click),
        Item("Close2", "Window1", "Close", 4, "", &M::Close1Click).Shown("Alt+F3"),
        Item("List1", "Window1", "List", 4, "Alt+0", &M::WinLst),
        Sep("Window1"),
        Item("Notes1", "Window1", "Notes", 5, "Alt+N", &M::CreateNotes1Click),
        Item("PrTree1", "Window1", "Pr.Tree", 5, "Alt+T", &M::WinTree),
        Item("Message1", "Window1", "Message", 5, "Alt+M", &M::WinMess),
        Item("CloseTray1", "Window1", "Close Tray", 5, "Alt+C", &M::WinCloseTray),
        Item("NextMessage1", "Window1", "Next Message", 0, "F4", &M::NextMessage1Click),
        Item("PreviousMessage1", "Window1", "Previous Message", 0, "Shift+F4",
            &M::PreviousMessage1Click),
        Item("CloseTree2", "Window1", "Close Tree", 5, "Shift+Alt+C", &M::CloseTree2Click)
            .Rule(TActionRule::TreeBeside),

        Menu("Help1", nullptr, "&Help"),
        Item("Contents1", "Help1", "Contents", 0, "", &M::Contents1Click),
        Item("Index1", "Help1", "Index", 0, "", &M::Index1Click),
        Item("HelpOnHelp1", "Help1", "Help On Help", 0, "", &M::HelpOnHelp1Click),
        Sep("Help1"),
        Item("Context1", "Help1", "Context", 1, "Ctrl+F1", &M::Context1Click).Rule(R::HelpFile1),
        Item("AddOn1", "Help1", "AddOn", 1, "Shift+F1", &M::AddOn1Click).Rule(R::HelpFile2),
        Item("AddOn2", "Help1", "AddOn", 1, "Alt+F1", &M::AddOn2Click).Rule(R::HelpFile3),
        Menu("HelpTools1", "Help1", "Tools", 0),
        Sep("Help1"),
        Item("About1", "Help1", "About", 0, "", &M::About1Click),
    };

    // The values are matched to the fields of TButtonDef by position, so a new field belongs at
    // the end with a default, as glyph is; only TI gives one. A row normally names an item of
    // kActions and leaves its handler null, while TI does the reverse. The compiler does not check
    // that the name exists there. The group is the button's own and need not agree with the item's
    // tag: Save1 has tag 1, yet FileSave is FromGroup3, so changing one does not change the other.
    const TButtonDef kButtons[] = {
        { "CrProjBtn", "File", "Create Project", "folder-new", "CreateProject1", nullptr, false,
            B::Always },
        { "OpProjBtn", "File", "Open Project", "folder-open", "OpenProject1", nullptr, false,
            B::Always },
        { "FileNew", "File", "FileNew", "document-new", "New1", nullptr, false, B::Always },
        { "FileLoad", "File", "Open File", "document-open", "Open1", nullptr, false, B::Always },
        { "FileSave", "File", "Save", "document-save", "Save1", nullptr, false, B::FromGroup3 },
        { "FileSaveAs", "File", "SaveAs", "document-save-as", "SaveAs1", nullptr, true,
            B::FromGroup3 },
        { "SaveAll", "File", "SaveAll", "document-save-all", "SaveAll1", nullptr, true,
            B::FromGroup3 },
        { "Print", "File", "Print", "document-print", "Print1", nullptr, false, B::FromGroup3 },
        { "PrintSetup", "File", "PrintSetup", "document-page-setup", "PrintSetup1", nullptr, true,
            B::Always },
        { "Quit", "File", "Quit", "application-exit", "Quit1", nullptr, false, B::Always },
        { "TI", "File", "TI", "", nullptr, &M::TIClick, false, B::Always, "D" },

        { "UndoBtn", "Edit", "Undo", "edit-undo", "Undo1", nullptr, false, B::FromGroup3 },
        { "RedoBtn", "Edit", "Redo", "edit-redo", "Redo1", nullptr, false, B::FromGroup1 },
        { "CutBtn", "Edit", "Cut", "edit-cut", "Cut1", nullptr, false, B::FromGroup1 },
        { "CopyBtn", "Edit", "Copy", "edit-copy", "Copy1", nullptr, false, B::FromGroup1 },
        { "PasteBtn", "Edit", "Paste", "edit-paste", "Paste1", nullptr, false, B::FromGroup1 },
        { "DeleteBtn", "Edit", "Delete", "edit-delete", "Delete1", nullptr, true, B::FromGroup1 },
        { "Find_Btn", "Edit", "Find", "edit-find", "Find1", nullptr, false, B::FromGroup1 },
        { "FindNxtBtn", "Edit", "FindNext", "go-next", "FindNext1", nullptr, false, B::FromGroup1 },
        { "ReplBtn", "Edit", "Replace", "edit-find-replace", "Replace1", nullptr, false,
            B::FromGroup1 },

        // DefineBtn, TreeBtn and NotesBtn have no command of their own.
        { "DefineBtn", "Project", "Define", "document-properties", nullptr, nullptr, true,
            B::FromGroup3 },
        { "TreeBtn", "Project", "Tree", "view-list-tree", nullptr, nullptr, true, B::FromGroup1 },
        { "PrManBtn", "Project", "Project Manager", "folder", "ProjectManager1", nullptr, true,
            B::FromGroup1 },
        { "NotesBtn", "Project", "Create Notes", "accessories-text-editor", "CreateNotes1", nullptr,
            true, B::FromGroup1 },
        { "PrOptBtn", "Project", "PrOptBtn", "preferences-other", "PrOption1", nullptr, true,
            B::FromGroup1 },

        { "Zoom", "Window", "Zoom", "zoom-fit-best", "Zoom1", nullptr, false, B::FromGroup3 },
        { "TileHor", "Window", "TileHor", "view-grid", "Tile1", nullptr, true, B::FromGroup1 },
        { "CascadeBtn", "Window", "CascadeBtn", "window-duplicate", "Cascade1", nullptr, true,
            B::FromGroup1 },
        { "WinList", "Window", "WinList", "view-list-details", "List1", nullptr, false,
            B::FromGroup1 },
        { "TreeWindow", "Window", "TreeWindow", "view-list-tree", "PrTree1", nullptr, false,
            B::FromGroup1 },
        { "MessageWindow", "Window", "MessageWindow", "dialog-information", "Message1", nullptr,
            false, B::FromGroup1 },
        { "CloseTray", "Window", "CloseTray", "window-close", "CloseTray1", nullptr, false,
            B::FromGroup1 },

        { "Help", "Help", "Help", "help-contents", nullptr, nullptr, false, B::Always },
        { "CHelp", "Help", "Context Help", "help-contextual", "Context1", nullptr, true,
            B::FromGroup3 },
        { "AddOnShift", "Help", "AddOnShift", "help-browser", "AddOn1", nullptr, true,
            B::FromGroup3 },
        { "AddOnAlt", "Help", "AddOnAlt", "help-faq", "AddOn2", nullptr, true, B::FromGroup3 },
    };

} // namespace

// Gives a view of the table itself, not a copy. The table has static storage, so the span and
// pointers to its entries stay valid while the program runs. The entries are const: a check mark
// that the user toggles has to be kept elsewhere, and checked is only the starting state, true for
// TreeinTray1 alone.
std::span<const TActionDef> MainActions()
{
    // The span takes its length from the array, so an added entry needs no count to be updated.
    return kActions;
}

// Hidden buttons are included, so a caller that fills the bar must look at the hidden flag itself.
// As with MainActions, the span refers to static const data and may be kept.
std::span<const TButtonDef> MainButtons()
{
    // The rows are listed section by section, File first and Help last, and a new button belongs
    // inside the block of its section.
    return kButtons;
}

} // namespace keldo
