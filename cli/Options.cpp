/*
 * Turns the arguments of talvo-check into a CheckOptions and builds its help and version texts.
 * ParseOptions goes through the arguments once, collects the operands and hands the rest to
 * ReadLong or ReadShort, which look up a row of the Options table and call its apply function on
 * the result. HelpText lists the same table, so an option that parses is also one that is
 * described. Checks on operands and on options that exclude each other come after the last
 * argument, which makes them independent of the order given.
 */
#include "cli/Options.h"

#include "core/RuleError.h"
#include "core/TimeRules.h"

#include <algorithm>

namespace {

// One option: a row of this table is all it takes to add one.
struct OptionInfo {
    const char* name;  // the long name, without its two dashes
    char letter;       // the short name, or 0
    const char* value; // what the option takes, as --help names it; null for none
    const char* help;  // its description in --help
    // Stores the option in options. For a row whose value is null it gets an empty string, which
    // those rows ignore.
    void (*apply)(CheckOptions& options, const std::string& value);
};

// A log's file name, which cannot be empty.
std::string LogName(const char* option, const std::string& value) {
    // An empty name in the request means that no file was named, so "--log=" would otherwise pass
    // as if the option had not been given.
    if (value.empty())
        throw UsageError(std::string("option '--") + option + "' needs a file name, not ''");
    return value;
}

// The most threads --jobs takes: far beyond what any device keeps busy.
constexpr int MostJobs = 256;

// The number of threads --jobs names: a whole number from 1 to MostJobs.
int Jobs(const std::string& value) {
    // Signs, spaces and fractions fail the digit test. The limit of three characters keeps
    // std::stoi within int, so it cannot throw: the largest number it sees is 999. It also refuses
    // "0256", though "007" is read as 7.
    const bool digits = !value.empty() && value.size() <= 3 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    // Text that is not a number becomes 0, which the range check below refuses with the same
    // message as a real 0 or 257.
    const int jobs = digits ? std::stoi(value) : 0;
    if (jobs < 1 || jobs > MostJobs)
        throw UsageError("option '--jobs' needs a number from 1 to " + std::to_string(MostJobs) +
                         ", not '" + value + "'");
    return jobs;
}

// A rule's value read by read, whose RuleError says what is wrong with it.
template <class Read> auto RuleValue(Read read) {
    // The parsers of the rules know nothing of the command line, so their RuleError is turned into
    // the UsageError that ParseOptions promises. Other exceptions pass through unchanged.
    try {
        return read();
    } catch (const RuleError& e) {
        throw UsageError(e.what());
    }
}

// The rows stand in the order in which --help prints them. The lambdas capture nothing, as they
// must to convert to the plain function pointer of apply. An option given twice is applied twice:
// a single value such as that of --jobs is replaced by the later one, while exclusions and time
// shifts add up.
const OptionInfo Options[] = {
    {"quick", 0, nullptr, "compare times and sizes only, not contents (QUICK COMPARE)",
     [](CheckOptions& o, const std::string&) { o.request.mode = CompareMode::Quick; }},
    {"count-first", 0, nullptr, "count the left tree first, for a percentage and the time left",
     [](CheckOptions& o, const std::string&) { o.request.countFirst = true; }},
    {"ignore-dir-times", 0, nullptr, "give no line to a directory that differs only in its time",
     [](CheckOptions& o, const std::string&) { o.request.rules.ignoreDirTimes = true; }},
    {"time-tolerance", 0, "SECONDS", "times at most SECONDS apart (0 to 86400) count as equal",
     [](CheckOptions& o, const std::string& v) {
         // Assigned, not added: of two tolerances the last one counts.
         o.request.rules.time.toleranceSeconds = RuleValue([&] { return ParseTimeTolerance(v); });
     }},
    {"time-shift", 0, "H[:MM][,...]",
     "times exactly these hours (and minutes) apart, either way, count as equal",
     [](CheckOptions& o, const std::string& v) {
         // The whole list is parsed before any of it is stored, and then appended, so
         // "--time-shift 1 --time-shift 2" keeps the shifts of both.
         const std::vector<int64_t> shifts = RuleValue([&] { return ParseTimeShifts(v); });
         auto& all = o.request.rules.time.shiftSeconds;
         all.insert(all.end(), shifts.begin(), shifts.end());
     }},
    {"contents-only", 0, nullptr, "compare sizes and contents, not times (not with --quick)",
     [](CheckOptions& o, const std::string&) { o.request.rules.contentsOnly = true; }},
    {"exclude", 0, "PATTERN", "leave out entries that PATTERN matches (repeatable; see man page)",
     [](CheckOptions& o, const std::string& v) { o.request.rules.exclude.push_back(v); }},
    {"exclude-from", 0, "FILE", "leave out entries that a pattern of FILE matches, one a line",
     [](CheckOptions& o, const std::string& v) { o.excludeFiles.push_back(v); }},
    {"extra", 0, nullptr, "report entries only in RIGHT too, with \"+\" (status 1)",
     [](CheckOptions& o, const std::string&) { o.request.rules.extra = true; }},
    {"ignore-case", 0, nullptr, "pair a name without an exact partner with one of other case",
     [](CheckOptions& o, const std::string&) { o.request.rules.ignoreCase = true; }},
    {"normalize-names", 0, nullptr, "pair a name without an exact partner with one in NFC alike",
     [](CheckOptions& o, const std::string&) { o.request.rules.normalizeNames = true; }},
    {"from-disk", 0, nullptr, "read both trees from the disk, not from what memory holds of them",
     [](CheckOptions& o, const std::string&) { o.request.fromDisk = true; }},
    {"jobs", 'j', "N", "read contents with N threads (1: pair by pair; default: measured)",
     [](CheckOptions& o, const std::string& v) { o.request.threads = Jobs(v); }},
    {"log", 0, "FILE", "write the result log to FILE, as the window writes it (CR LF)",
     [](CheckOptions& o, const std::string& v) { o.request.logName = LogName("log", v); }},
    {"error-log", 0, "FILE", "write the error log to FILE, as the window writes it (CR LF)",
     [](CheckOptions& o, const std::string& v) { o.request.errName = LogName("error-log", v); }},
    {"json", 0, nullptr, "print only one JSON object on standard output, at the end",
     [](CheckOptions& o, const std::string&) { o.json = true; }},
    {"json-lines", 0, nullptr, "print one JSON object per line as it is written, then a summary",
     [](CheckOptions& o, const std::string&) { o.jsonLines = true; }},
    {"quiet", 'q', nullptr, "print no summary and no progress line",
     [](CheckOptions& o, const std::string&) { o.quiet = true; }},
    {"help", 0, nullptr, "show this help and exit",
     [](CheckOptions& o, const std::string&) { o.action = CheckOptions::Action::Help; }},
    {"version", 0, nullptr, "show the version and exit",
     [](CheckOptions& o, const std::string&) { o.action = CheckOptions::Action::Version; }},
};

const OptionInfo* LongOption(const std::string& name) {
    // Only the full name matches; an abbreviation such as "--ver" is an unknown option.
    for (const OptionInfo& option : Options)
        if (name == option.name)
            return &option;
    return nullptr;
}

const OptionInfo* ShortOption(char letter) {
    // Rows without a short name hold 0 there and are skipped, so that a zero character cannot
    // select one of them.
    for (const OptionInfo& option : Options)
        if (option.letter != 0 && letter == option.letter)
            return &option;
    return nullptr;
}

std::string Unknown(const std::string& arg) {
    return "unknown option '" + arg + "' (see talvo-check --help)";
}

// Reads the long option at args[i], "--name" or "--name=value", and its value; moves i past it.
void ReadLong(const std::vector<std::string>& args, size_t& i, CheckOptions& options) {
    // Refers to the argument itself, not to position i, so it still names the option after i has
    // moved on to the value.
    const std::string& arg = args[i];
    const size_t equals = arg.find('=');
    // With "--log=a=b" the first equals sign is at 5, so the name is the 3 characters from 2,
    // "log", and the value is "a=b". Without an equals sign the count is npos, which takes the
    // rest of the argument.
    const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
    const OptionInfo* option = LongOption(name);
    if (option == nullptr)
        throw UsageError(Unknown("--" + name));
    std::string value;
    // Refused rather than ignored: "--quiet=no" would otherwise switch quiet on.
    if (option->value == nullptr && equals != std::string::npos)
        throw UsageError("option '--" + name + "' takes no value");
    if (option->value != nullptr) {
        // An equals sign settles it, even with nothing after it: "--exclude=" passes an empty
        // value and leaves the next argument alone. Without one the next argument is taken
        // whatever it looks like, so "--log --quiet" logs to a file named "--quiet".
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            throw UsageError("option '--" + name + "' needs a " + option->value);
    }
    option->apply(options, value);
}

// Reads the short options bundled in args[i] ("-q"); moves i past a value one of them takes.
void ReadShort(const std::vector<std::string>& args, size_t& i, CheckOptions& options) {
    const std::string& arg = args[i];
    // Starts after the dash. Letters without a value are applied one by one until a letter takes a
    // value or the argument ends.
    for (size_t at = 1; at < arg.size(); ++at) {
        const OptionInfo* option = ShortOption(arg[at]);
        if (option == nullptr)
            throw UsageError(Unknown(std::string("-") + arg[at]));
        if (option->value == nullptr) {
            option->apply(options, "");
            continue;
        }
        // What follows the letter is its value: "-qj4" applies q, then j with "4". In "-jq" the
        // "q" is the value of j, and Jobs refuses it. With nothing left in the bundle, as in "-j
        // 4", the next argument is used.
        if (at + 1 < arg.size())
            option->apply(options, arg.substr(at + 1));
        else if (i + 1 < args.size())
            option->apply(options, args[++i]);
        else
            throw UsageError(std::string("option '-") + arg[at] + "' needs a " + option->value);
        // The rest of the bundle was the value, or there was no rest, so no further letters are
        // read.
        return;
    }
}

// What --help says where the systems differ: how a run is stopped from outside and what that
// leaves, the statuses it then ends with (after "...was wrong; "), and where the whole
// documentation is.
struct SystemHelp {
    System system;
    const char* stopping;
    const char* stopStatuses;
    const char* documentation;
};
// The first row also serves a system that has no row of its own, see HelpOf. Each stopStatuses
// ends its own sentence and line, because HelpText puts it straight after "was wrong; ".
constexpr SystemHelp SystemHelps[] = {
    {System::Linux,
     "Ctrl-C, SIGTERM or SIGHUP stops the run: the logs keep whole lines. A second\n"
     "Ctrl-C or SIGTERM ends the program at once. A signal ignored as the program\n"
     "starts (nohup) stays ignored. After a hang-up, what was for the terminal is\n"
     "dropped.\n",
     "130 after Ctrl-C, 143 after SIGTERM, 129 after SIGHUP,\n"
     "141 when standard output was closed.\n",
     "man talvo-check"},
    {System::Windows,
     "Ctrl-C or Ctrl-Break stops the run: the logs keep whole lines. A second one\n"
     "ends the program at once. Closing the console window stops the run too, and so\n"
     "do logging off and shutting down; Windows then gives the program 5 seconds to\n"
     "end, and what was for the closed console is dropped.\n",
     "130 after Ctrl-C or Ctrl-Break, 129 when the console\n"
     "window was closed, 143 when Windows logged off or shut down, 141 when the\n"
     "program reading standard output ended first.\n",
     "TALVO Guide.txt, beside talvo-check.exe"},
};

// Returns a reference into the constant table, which stays valid for the whole program.
const SystemHelp& HelpOf(System system) {
    for (const SystemHelp& help : SystemHelps)
        if (help.system == system)
            return help;
    return SystemHelps[0];
}

} // namespace

CheckOptions ParseOptions(const std::vector<std::string>& args) {
    CheckOptions options;
    std::vector<std::string> operands;
    bool optionsEnd = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument are operands, and so is everything after "--": this is
        // how a directory whose name begins with a dash can be given, as in "-- -old copy".
        if (optionsEnd || arg.size() < 2 || arg[0] != '-')
            operands.push_back(arg);
        else if (arg == "--")
            optionsEnd = true;
        else if (arg[1] == '-')
            ReadLong(args, i, options);
        else
            ReadShort(args, i, options);
    }
    // Help and version need no operands, so they return before these are checked. An unknown
    // option or a bad value has thrown by now, even beside --help. Of --help and --version the
    // last one given decides.
    if (options.action != CheckOptions::Action::Check)
        return options;
    if (operands.empty())
        throw UsageError("missing LEFT and RIGHT (see talvo-check --help)");
    if (operands.size() == 1)
        throw UsageError("missing RIGHT after '" + operands[0] + "'");
    if (operands.size() > 2)
        throw UsageError("extra operand '" + operands[2] + "'");
    // Both options claim standard output, one for a single object and the other for one object per
    // line.
    if (options.json && options.jsonLines)
        throw UsageError("options '--json' and '--json-lines' cannot be used together");
    // Tested on the finished request, so it holds whichever of the two options came first.
    if (options.request.rules.contentsOnly && options.request.mode == CompareMode::Quick)
        throw UsageError("option '--contents-only' compares contents, which '--quick' does not");
    options.request.leftDir = operands[0];
    options.request.rightDir = operands[1];
    return options;
}

// Joins fixed text, the option list made from the table and the parts that depend on the system.
// The system is a parameter, so the text for one system can be produced on another.
std::string HelpText(System system) {
    const SystemHelp& help = HelpOf(system);
    std::string text =
        "Usage: talvo-check [OPTION]... LEFT RIGHT\n"
        "Check that the directory tree RIGHT (a copy) matches LEFT (its source), as\n"
        "TALVO's FULL COMPARE does: each entry of LEFT is looked up by name in RIGHT and\n"
        "compared on its time, its size and, for files of equal size, its contents.\n"
        "Entries found only in RIGHT are not reported.\n"
        "\n"
        "Options:\n";
    for (const OptionInfo& option : Options) {
        // Six characters either way, "  -j, " or as many spaces, so that the long names line up.
        std::string names =
            option.letter != 0 ? std::string("  -") + option.letter + ", " : std::string("      ");
        names += std::string("--") + option.name;
        if (option.value != nullptr)
            names += std::string(" ") + option.value;
        // Descriptions start 26 characters in, or two spaces after a longer entry. "  -j, --jobs
        // N" has 14 characters and is padded to 26; "      --time-shift H[:MM][,...]" has 31, so
        // its description starts after 33.
        names.resize(std::max<size_t>(names.size() + 2, 26), ' ');
        text += names + option.help + "\n";
    }
    text += "\n"
            "Each entry of LEFT that is missing in RIGHT or differs gets a line in the result\n"
            "log; each entry that cannot be read gets one in the error log. Without --log and\n"
            "--error-log, result lines go to standard output and error lines to standard error,\n"
            "with LF line ends. A summary of the counters follows on standard error, and a\n"
            "progress line is shown there while it is a terminal.\n"
            "\n"
            "Names are written as the logs write them, with a control byte as a backslash and\n"
            "three octal digits; on a terminal, and in what talvo-check says on standard\n"
            "error, so are C1 controls and bytes that are not UTF-8. A \"..\" in LEFT or RIGHT\n"
            "is taken as the system takes it (on Linux, after the links before it).\n"
            "\n";
    text += help.stopping;
    text += "\n"
            "With --from-disk, the cached pages of each pair are written out if changed and\n"
            "dropped before it is read, so that a check right after a copy reads the disk.\n"
            "Files whose pages stay in memory (a file system in memory, a file mapped by a\n"
            "program) are counted, and the first of them named, on standard error.\n"
            "\n"
            "Exit status: 0 if every entry matched, 1 if there was a result line, 2 if there\n"
            "was an error line, the run failed, --from-disk read a file from memory or the\n"
            "command line was wrong; ";
    text += help.stopStatuses;
    text += "\n"
            "Full documentation: ";
    text += help.documentation;
    text += "\n";
    return text;
}

std::string VersionText() {
    // The literals are joined at compile time, so TALVO_VERSION has to be a string literal itself.
    return "talvo-check (TALVO) " TALVO_VERSION "\n";
}
