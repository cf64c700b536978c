#include "engine/CompareFiles.h"

#include "core/RunState.h"
#include "engine/BlockPass.h"
#include "engine/ReadAhead.h"
#include "platform/IOError.h"
#include "report/Display.h"
#include "report/Logs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

template <class Time> CompareFlags Order(Time left, Time right) {
    return left > right ? cfLeftNewer : left < right ? cfLeftOlder : 0;
}

// Packed times in their two-second steps, as unsigned words: the year is in the top bits, so
// their order is the order of the times from 1980 to 2107, however far apart. A time outside
// those years has no packed form of its own (it reads as the nearest end): then both times are
// compared as they are, to the second. With a tolerance or shifts, the rules compare the times
// as UTC instants; a full run on contents only compares none.
CompareFlags CompareTimes(const DirEntry& left, const DirEntry& right) {
    const CompareRules& rules = RunState.Rules;
    if (rules.contentsOnly && !RunState.QuickMode)
        return 0;
    if (TimeRulesActive(rules.time))
        return CompareUtcTimes(left.utcTime, right.utcTime, rules.time);
    if (!left.timePacks || !right.timePacks)
        return Order(left.utcTime, right.utcTime);
    return Order(left.time, right.time);
}

enum class Contents { Equal, Differ, Unfinished };

// The time bit found first and what opening and reading found: a failed open replaces it.
CompareFlags Combined(CompareFlags times, CompareFlags opened) {
    return opened == cfIOError ? cfIOError : times | opened;
}

// The bytes of a pair dealt with: each block read counts, but never past the size the listing
// gave, so that a pair adds exactly its listed size however its comparison ends.
class BytesDealtWith {
public:
    explicit BytesDealtWith(uint64_t listed) : left_(listed) {}
    void Add(uint64_t bytes) {
        const uint64_t counted = bytes < left_ ? bytes : left_;
        left_ -= counted;
        RunState.BytesDone += static_cast<int64_t>(counted);
    }
    void AddTheRest() { Add(left_); }

private:
    uint64_t left_; // of the listed size, not counted yet
};

// A read of one file of a pair failed: which file it was. The pair cannot be compared, but the
// run goes on.
struct ReadFailed {
    const PairSide& side;
};

// The two files of a pair as the block loop has them: read here, or replayed from what the
// readers ahead found. Either way the same passes, failures and closes, in the same order.
class PairFiles {
public:
    virtual ~PairFiles() = default;
    // Opens the left file, then the right one, saying which opened.
    virtual void Open(bool& leftOpen, bool& rightOpen) = 0;
    // Drops what memory holds of both before they are read; says of each whether its bytes now
    // come from the device.
    virtual void FromDevice(bool& left, bool& right) = 0;
    // One pass: a block of each file. Throws ReadFailed for the file whose read failed.
    virtual Pass NextPass() = 0;
    // Throw IOError as the failing close did.
    virtual void CloseLeft() = 0;
    virtual void CloseRight() = 0;
};

// The pair read here, one block of each file at a time.
class ReadHere : public PairFiles {
public:
    explicit ReadHere(const FilePair& pair) : pair_(pair) {}
    void Open(bool& leftOpen, bool& rightOpen) override {
        // The right file is opened even when the left one failed. The lookup gave the right
        // entry the left entry's name, so both are opened under the name the left listing gave.
        leftOpen = OpenRegular(left_, pair_.left.dir, pair_.left.entry);
        rightOpen = OpenRegular(right_, pair_.right.dir, pair_.right.entry);
    }
    void FromDevice(bool& left, bool& right) override {
        left = left_.DropCachedPages();
        right = right_.DropCachedPages();
    }
    Pass NextPass() override {
        if (!leftBuffer_) {
            leftBuffer_ = std::make_unique_for_overwrite<char[]>(CompareBlockSize);
            rightBuffer_ = std::make_unique_for_overwrite<char[]>(CompareBlockSize);
        }
        const BlockRead left = Read(left_, leftBuffer_.get());
        const BlockRead right = left.failed ? BlockRead{} : Read(right_, rightBuffer_.get());
        const BlockPass block = PassOf(left, right);
        if (block.failed == BlockPass::Failed::Left)
            throw ReadFailed{pair_.left};
        if (block.failed == BlockPass::Failed::Right)
            throw ReadFailed{pair_.right};
        return block.pass;
    }
    void CloseLeft() override { left_.Close(); }
    void CloseRight() override { right_.Close(); }

private:
    // Opens the file only when the listing saw a regular file: a device is never opened, since
    // opening some of them acts on the device. The open checks the kind again.
    static bool OpenRegular(ReadOnlyFile& file, Directory& dir, const DirEntry& entry) {
        return entry.regular && file.Open(dir, entry.name);
    }
    // A failed read gives none of its bytes to the block loop.
    static BlockRead Read(ReadOnlyFile& file, char* buffer) {
        try {
            return {buffer, file.Read(buffer, CompareBlockSize), false};
        } catch (const IOError&) {
            return {buffer, 0, true};
        }
    }

    const FilePair& pair_;
    ReadOnlyFile left_, right_;
    std::unique_ptr<char[]> leftBuffer_, rightBuffer_;
};

// The pair as the readers ahead read it: both files opened, and unchanged since.
class ReadAheadOfWalk : public PairFiles {
public:
    ReadAheadOfWalk(ReadAhead& ahead, std::shared_ptr<PairJob> job, const FilePair& pair)
        : ahead_(ahead), job_(std::move(job)), pair_(pair) {}
    ~ReadAheadOfWalk() override {
        job_->cancelled = true;
        ahead_.Retire(std::move(job_));
    }
    void Open(bool& leftOpen, bool& rightOpen) override { leftOpen = rightOpen = true; }
    void FromDevice(bool& left, bool& right) override {
        left = job_->leftFromDevice;
        right = job_->rightFromDevice;
    }
    Pass NextPass() override {
        const std::optional<Pass> pass = ahead_.PassAt(*job_, next_++);
        if (pass)
            return *pass;
        if (job_->readError)
            throw ReadFailed{job_->readError->path() == job_->left.path() ? pair_.left
                                                                          : pair_.right};
        // Not reached: the readers say how the passes end before they stop.
        throw std::logic_error("The readers ahead of the walk stopped before " + job_->leftPath +
                               " was compared");
    }
    void CloseLeft() override {
        ahead_.Finish(*job_);
        if (job_->leftCloseError)
            throw *job_->leftCloseError;
    }
    void CloseRight() override {
        if (job_->rightCloseError)
            throw *job_->rightCloseError;
    }

private:
    ReadAhead& ahead_;
    std::shared_ptr<PairJob> job_;
    const FilePair& pair_;
    uint64_t next_ = 0;
};

// Both files are open: compares them block by block until a block differs or both end. A stop
// ends it after a block, unfinished unless that block was the last.
// Where they differ, differAt is the offset of the first byte that differs.
Contents CompareContents(PairFiles& files, uint64_t leftSize, BytesDealtWith& done,
                         uint64_t& differAt) {
    if (RunState.QuickMode) {
        RunState.BytesCompared += static_cast<int64_t>(leftSize);
        done.AddTheRest();
        ShowCounters();
        UpdateGauge();
        return Contents::Equal;
    }
    for (uint64_t at = 0;;) {
        const Pass pass = files.NextPass();
        RunState.BytesCompared += static_cast<int64_t>(pass.leftLength);
        done.Add(pass.leftLength);
        ShowCounters();
        UpdateGauge();
        if (!pass.equal) {
            differAt = at + pass.differAt;
            return Contents::Differ;
        }
        if (pass.leftLength == 0)
            return Contents::Equal;
        if (StopAsked()) // a short block was the last: both files have been read to their ends
            return pass.leftLength < CompareBlockSize ? Contents::Equal : Contents::Unfinished;
        at += pass.leftLength;
    }
}

// For a run that reads from the device: names each file that is read from memory all the same.
void CheckFromDevice(PairFiles& files, const FilePair& pair) {
    bool left = true, right = true;
    files.FromDevice(left, right);
    if (!left)
        NoteReadFromMemory(pair.left.path);
    if (!right)
        NoteReadFromMemory(pair.right.path);
}

// Closes both files of a pair, the left one first, and says which file was the first to fail,
// failed (a read) included; null when none did.
const PairSide* CloseBoth(PairFiles& files, const FilePair& pair, const PairSide* failed) {
    try {
        files.CloseLeft();
    } catch (const IOError&) {
        failed = failed != nullptr ? failed : &pair.left;
    }
    try {
        files.CloseRight();
    } catch (const IOError&) {
        failed = failed != nullptr ? failed : &pair.right;
    }
    return failed;
}

// The pair with equal sizes: both files opened, compared and closed, or the I/O-error path. A
// file that fails to open, to read or to close makes the pair unread: its error line (one, for
// the first read or close that failed), and the run goes on.
// What reading the pair found besides its bits.
struct ReadOutcome {
    bool unfinished = false; // cut short by a stop: neither equal nor different
    uint64_t differAt = 0;   // where the contents first differ, if they do
};

CompareFlags CompareOpened(PairFiles& files, const FilePair& pair, BytesDealtWith& done,
                           ReadOutcome& outcome) {
    bool leftOpen = false, rightOpen = false;
    files.Open(leftOpen, rightOpen);
    if (!leftOpen || !rightOpen) {
        CloseBoth(files, pair, nullptr); // unread already: how the other closes adds nothing
        if (!leftOpen)
            LogReadError(ioStatusError, pair.left.path);
        if (!rightOpen)
            LogReadError(ioStatusError, pair.right.path);
        done.AddTheRest();
        ShowCounters();
        return cfIOError;
    }
    if (RunState.FromDisk && !RunState.QuickMode)
        CheckFromDevice(files, pair);
    Contents contents = Contents::Unfinished;
    const PairSide* failed = nullptr;
    try {
        contents = CompareContents(files, EntrySize(pair.left.entry), done, outcome.differAt);
    } catch (const ReadFailed& read) {
        failed = &read.side;
    }
    if (const PairSide* side = CloseBoth(files, pair, failed)) {
        LogReadError(ioStatusError, side->path);
        done.AddTheRest();
        ShowCounters();
        return cfIOError;
    }
    outcome.unfinished = contents == Contents::Unfinished;
    return contents == Contents::Differ ? cfContentDiffers : 0;
}

} // namespace

CompareFlags CompareDirTimes(const DirEntry& left, const DirEntry& right) {
    return RunState.Rules.ignoreDirTimes ? 0 : CompareTimes(left, right);
}

CompareFlags CompareFiles(const FilePair& pair, ReachedPair* reached,
                          uint64_t* firstDifferentByte) {
    ReadAhead* const ahead = reached != nullptr ? reached->ahead : nullptr;
    const PairSide& left = pair.left;
    const PairSide& right = pair.right;
    CompareFlags result = CompareTimes(left.entry, right.entry);
    uint64_t leftSize = EntrySize(left.entry);
    uint64_t rightSize = EntrySize(right.entry);
    BytesDealtWith done(leftSize);
    ReadOutcome outcome;
    // Only a pair of regular files of the same size is read, and only such a pair the readers
    // ahead have planned (of the left file; the right one they find out about).
    const bool read = leftSize == rightSize && left.entry.regular && right.entry.regular;
    if (ahead && !read)
        ahead->PassOver(std::move(*reached));
    if (leftSize > rightSize)
        result |= cfLeftLarger;
    else if (leftSize < rightSize)
        result |= cfLeftSmaller;
    else if (std::shared_ptr<PairJob> job =
                 read && ahead ? ahead->Take(pair, std::move(*reached)) : nullptr) {
        ++RunState.PairsReadAhead;
        ReadAheadOfWalk files(*ahead, std::move(job), pair);
        result = Combined(result, CompareOpened(files, pair, done, outcome));
    } else {
        ReadHere files(pair);
        result = Combined(result, CompareOpened(files, pair, done, outcome));
    }
    const bool unfinished = outcome.unfinished;
    if ((result & cfContentDiffers) && firstDifferentByte != nullptr)
        *firstDifferentByte = outcome.differAt;
    if (!unfinished)
        done.AddTheRest(); // what ended the comparison early leaves the rest dealt with
    if (result & (cfLeftLarger | cfLeftSmaller | cfLeftNewer | cfLeftOlder))
        ++RunState.FilesDiffAttr;
    if (result & cfContentDiffers)
        ++RunState.FilesDifferent;
    if (result == 0 && !unfinished)
        ++RunState.FilesOK;
    if (result & cfIOError)
        ++RunState.IOErrors;
    ++RunState.FilesDone;
    ShowCounters();
    UpdateGauge();
    return result;
}
