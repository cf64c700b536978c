#include "report/LogFiles.h"

#include "platform/IOError.h"
#include "report/Logs.h"

#include <set>

namespace {

const std::string ErrorLineStart = "I/O Error reading ";

// Every status column a result line can have, from the one place that builds them.
const std::set<std::string>& StatusColumns() {
    static const std::set<std::string> columns = [] {
        std::set<std::string> all;
        for (unsigned flags = 1; flags <= 0x1FF; ++flags)
            all.insert(StatusColumn(static_cast<CompareFlags>(flags)));
        all.erase(StatusColumn(0)); // no line is written without a mark
        return all;
    }();
    return columns;
}

std::shared_ptr<LogFile> Opened(const std::optional<std::string>& name) {
    return name ? std::make_shared<LogFile>(*name) : nullptr;
}

// A file that holds something besides a log's lines is someone's data: it is never emptied.
void CheckHoldsALog(LogFile& file) {
    if (file.IsRegular() && file.Stamp().size > 0 && !BeginsALog(file.Head(ErrorLineStart.size())))
        throw IOError(file.name(), "exists and is not a TALVO log; not overwritten");
}

} // namespace

bool BeginsALog(const std::string& bytes) {
    if (bytes.starts_with(ErrorLineStart))
        return true;
    return bytes.size() > 5 && bytes[5] == '.' && StatusColumns().contains(bytes.substr(0, 5));
}

LogFiles::LogFiles(const std::optional<std::string>& logName,
                   const std::optional<std::string>& errName) {
    result_ = Opened(logName);
    if (result_)
        result_->Lock();
    error_ = Opened(errName);
    if (error_ && result_ && error_->SameFileAs(*result_))
        error_ = result_; // locked already: a second lock of it would be another run's
    else if (error_)
        error_->Lock();
    for (LogFile* file : Distinct())
        CheckHoldsALog(*file);
    // Emptied only now that both are open: a log that cannot be opened leaves the other as it was.
    for (LogFile* file : Distinct())
        file->Empty();
}

std::vector<LogFile*> LogFiles::Distinct() const {
    std::vector<LogFile*> files;
    if (result_)
        files.push_back(result_.get());
    if (error_ && error_ != result_)
        files.push_back(error_.get());
    return files;
}

void LogFiles::Append(LogKind log, const std::string& line) {
    if (const auto& file = log == LogKind::Result ? result_ : error_)
        file->Append(line);
}

std::vector<RunLogFile> LogFiles::RegularFiles() const {
    std::vector<RunLogFile> files;
    for (const LogFile* file : Distinct())
        if (file->IsRegular())
            files.push_back({file->FinalName(), file->Stamp().volume, file->Stamp().file});
    return files;
}
