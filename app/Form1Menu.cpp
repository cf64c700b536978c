/*
 * Carries out the clicks of the menu items and words the menus for use in messages. The handlers
 * act on state kept in TForm1: the log boxes, the rules in force and the flag for keeping log
 * names. A change of rules or of that flag goes to SaveSettings at once, and what comes of opening
 * a log or the guide is told in the status line.
 */
#include "app/Form1Menu.h"

#include "app/About.h"
#include "app/AccessKey.h"
#include "core/Entry.h"
#include "platform/IOError.h"
#include "platform/escape.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/places.h"

std::string MenuText(const char* caption) {
    std::string text = WithoutAccessKey(caption);
    if (text.ends_with("..."))
        text.resize(text.size() - 3);
    return text;
}

// Searches the same table the menus are built from, so a renamed caption changes the messages too.
// ShowRunEnd uses it to tell the user where the rules are set. A handler that no item has gives
// "".
std::string MenuPathOf(void (TForm1::*click)()) {
    for (const form::Menu& menu : form::MenuBar)
        for (const form::MenuItem& item : menu.items)
            if (item.click == click)
                return MenuText(menu.caption) + " > " + MenuText(item.caption);
    return "";
}

namespace {

// The last name of a full path, after its folder.
std::string LastName(const std::string& path) {
    // The separator is counted with the folder, so the name starts right behind it: with "/logs"
    // as the folder of "/logs/run.txt", 6 characters go and "run.txt" stays.
    return path.substr(WithSeparator(FolderOf(path)).size());
}

} // namespace

void TForm1::OpenResultLogClick() {
    OpenLog(1);
}

void TForm1::OpenErrorLogClick() {
    OpenLog(4);
}

void TForm1::OpenLog(int box) {
    const std::string name = controls_.EditText(box);
    if (name.empty())
        return ShowNote(box == 1 ? "The Log File box names no file"
                                 : "The Error Log File box names no file");
    // A relative name is the one a run would write: from the folder the program started in.
    const std::string path = FullPath(name);
    Directory folder(FolderOf(path));
    DirEntry entry;
    const Lookup found =
        folder.IsOpen() ? folder.LookUp(LastName(path), entry) : Lookup{LookupOutcome::NoSuchName};
    std::string why;
    // The order matters: entry describes the file only once the lookup has found the name, so
    // IsDirectory is asked after both other outcomes are ruled out.
    if (found.outcome == LookupOutcome::NoSuchName)
        why = path + ": no such file yet; a run writes it";
    else if (found.outcome == LookupOutcome::Failed)
        why = IOError(found.error, path).what();
    else if (IsDirectory(entry))
        why = path + ": a folder, not a log";
    else
        why = controls_.OpenDocument(path);
    ShowNote(ScreenText(why));
}

void TForm1::ExitClick() {
    controls_.CloseWindow();
}

void TForm1::ComparisonRulesClick() {
    // The dialog edits a copy, so a cancelled dialog leaves rules_ as it was.
    RulesFields fields = FieldsOf(rules_);
    if (!controls_.ShowRulesDialog(fields))
        return;
    const RulesCheck check = CheckRules(fields);
    if (!check.errors.empty()) // the dialog takes no rules that cannot be used
        return;
    // SaveSettings writes what rules_ holds, so the new rules have to be in place before it is
    // called.
    rules_ = check.rules;
    SaveSettings();
}

void TForm1::KeepLogNamesClick() {
    // Switched before saving: SaveSettings reads the flag to decide whether the names in the two
    // log boxes are written or left out.
    keepLogNames_ = !keepLogNames_;
    SaveSettings();
}

void TForm1::UsingTalvoClick() {
    const std::string guide = GuidePath();
    const std::string why =
        guide.empty() ? "The guide is not installed with TALVO" : controls_.OpenDocument(guide);
    ShowNote(ScreenText(why));
}

void TForm1::AboutTalvoClick() {
    controls_.ShowMessageBox(AboutCaption, AboutText());
}
