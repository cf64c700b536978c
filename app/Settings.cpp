/*
 * Turns the window's settings into INI text and back. Reading goes from ReadSettingsFile through
 * SettingsFromText to a Reader, which sends each entry to Rule or Log by its group and completes
 * the result in Finish. Trouble in the file's text becomes a note beside usable settings. Both
 * directions walk the same RuleRows table, whose member pointers say where a key's value lives in
 * RulesFields, so the rule keys are not spelled out here.
 */
#include "app/Settings.h"

#include "app/Ini.h"
#include "platform/IOError.h"
#include "platform/places.h"
#include "platform/wholefile.h"

namespace {

constexpr const char* RulesGroup = "Rules";
constexpr const char* LogsGroup = "Logs";

// A yes or no as people write them in INI files; -1 for anything else.
int Truth(const std::string& value) {
    for (const char* yes : {"true", "yes", "on", "1"})
        if (SameIniName(value, yes))
            return 1;
    for (const char* no : {"false", "no", "off", "0"})
        if (SameIniName(value, no))
            return 0;
    return -1;
}

// Rule values gather in fields_ and reach the result only through Finish, which has to run once
// after the last entry. The source name and the result are held by reference and must outlive the
// reader.
class Reader {
public:
    Reader(const std::string& source, SettingsRead& read) : source_(source), read_(read) {}

    void Note(int line, const std::string& what) {
        read_.notes.push_back(source_ + ", line " + std::to_string(line) + ": " + what +
                              "; ignored");
    }

    void Rule(const IniEntry& entry) {
        const RuleRow* row = nullptr;
        for (const RuleRow& r : RuleRows)
            if (SameIniName(r.key, entry.key))
                row = &r;
        if (row == nullptr)
            return Note(entry.line, "no setting " + entry.key + " in [" + RulesGroup + "]");
        if (row->tick != nullptr) {
            const int truth = Truth(entry.value);
            if (truth < 0)
                return Note(entry.line, std::string(row->key) + " takes true or false, not '" +
                                            entry.value + "'");
            // A tick given twice keeps its last value, since each line simply assigns.
            fields_.*row->tick = truth == 1;
            return;
        }
        // Each value is checked on its own, so that one that cannot be taken leaves only itself
        // out, and its note names its line.
        RulesFields alone;
        if (row->text != nullptr)
            alone.*row->text = entry.value;
        else
            alone.*row->list = {entry.value};
        const RulesCheck check = CheckRules(alone);
        if (!check.errors.empty())
            return Note(entry.line, check.errors.front().message);
        // A repeated text key replaces the earlier value, while a list key adds to it:
        // Exclude=*.tmp and then Exclude=Thumbs.db leaves both patterns, in that order.
        if (row->text != nullptr)
            fields_.*row->text = entry.value;
        else
            (fields_.*row->list).push_back(entry.value);
    }

    void Log(const IniEntry& entry) {
        Settings& s = read_.settings;
        if (SameIniName(entry.key, "KeepNames")) {
            const int truth = Truth(entry.value);
            if (truth < 0)
                return Note(entry.line, "KeepNames takes true or false, not '" + entry.value + "'");
            s.keepLogNames = truth == 1;
        } else if (SameIniName(entry.key, "ResultLog")) {
            s.resultLog = entry.value;
        } else if (SameIniName(entry.key, "ErrorLog")) {
            s.errorLog = entry.value;
        } else {
            Note(entry.line, "no setting " + entry.key + " in [" + LogsGroup + "]");
        }
    }

    void Finish() {
        // Each text and list value here has already passed CheckRules alone, so only the rules are
        // taken from this check of them together.
        read_.settings.rules = CheckRules(fields_).rules;
        // Decided after the last entry because KeepNames may stand below the names it governs;
        // without a true KeepNames, names that were read are dropped.
        if (!read_.settings.keepLogNames)
            read_.settings.resultLog = read_.settings.errorLog = "";
    }

private:
    const std::string& source_;
    SettingsRead& read_;
    RulesFields fields_;
};

const char* TruthText(bool value) {
    return value ? "true" : "false";
}

} // namespace

SettingsRead SettingsFromText(std::string_view text, const std::string& source) {
    SettingsRead read;
    const IniFile ini = ReadIni(text);
    // Damage at one line discards the whole file, including the entries above it, so a damaged
    // file is not half applied.
    if (ini.damagedLine != 0) {
        read.notes.push_back(source + ", line " + std::to_string(ini.damagedLine) + ", " +
                             ini.damage + ": the defaults are used");
        return read;
    }
    Reader reader(source, read);
    for (const IniGroup& group : ini.groups) {
        const bool rules = SameIniName(group.name, RulesGroup);
        const bool logs = SameIniName(group.name, LogsGroup);
        if (!rules && !logs) {
            reader.Note(group.line, "no group [" + group.name + "]");
            continue;
        }
        for (const IniEntry& entry : group.entries)
            rules ? reader.Rule(entry) : reader.Log(entry);
    }
    reader.Finish();
    return read;
}

std::string SettingsText(const Settings& settings, std::string_view lineEnd) {
    IniWriter ini(lineEnd);
    ini.Group(RulesGroup);
    const RulesFields fields = FieldsOf(settings.rules);
    for (const RuleRow& row : RuleRows) {
        // A list row writes one line for each item, and so no line at all when the list is empty.
        if (row.text != nullptr)
            ini.Entry(row.key, fields.*row.text);
        else if (row.tick != nullptr)
            ini.Entry(row.key, TruthText(fields.*row.tick));
        else
            for (const std::string& item : fields.*row.list)
                ini.Entry(row.key, item);
    }
    ini.Group(LogsGroup);
    ini.Entry("KeepNames", TruthText(settings.keepLogNames));
    // With KeepNames false, Finish would blank the names on the next reading anyway.
    if (settings.keepLogNames) {
        ini.Entry("ResultLog", settings.resultLog);
        ini.Entry("ErrorLog", settings.errorLog);
    }
    return ini.Text();
}

SettingsRead ReadSettingsFile(const std::string& path) {
    const SmallFile file = ReadSmallFile(path, MostSettingsBytes);
    switch (file.outcome) {
    case SmallFile::Outcome::Read:
        return SettingsFromText(file.bytes, path);
    case SmallFile::Outcome::Missing:
        return {{}, {path + " does not exist yet: the defaults are used"}};
    case SmallFile::Outcome::TooLarge:
        return {{}, {path + " is larger than settings can be: the defaults are used"}};
    // Leaves the switch for the last return, as this is the one outcome whose note needs the
    // system's error text.
    case SmallFile::Outcome::Failed:
        break;
    }
    return {{}, {path + ": " + SystemErrorText(file.error) + ": the defaults are used"}};
}

void WriteSettingsFile(const std::string& path, const Settings& settings) {
    ReplaceFileWhole(path, SettingsText(settings, SettingsLineEnd));
}
