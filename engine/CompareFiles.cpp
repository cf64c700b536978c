#include "engine/CompareFiles.h"

#include "core/RunState.h"
#include "report/Display.h"
#include "report/Logs.h"

#include <cstring>
#include <memory>

namespace {

// Packed times compared as a wrapping 32-bit difference, so that 2044 (bit 31 set) is later
// than 2043.
CompareFlags CompareTimes(const DirEntry& left, const DirEntry& right) {
    auto d = static_cast<int32_t>(left.time - right.time);
    if (d > 0)
        return cfLeftNewer;
    if (d < 0)
        return cfLeftOlder;
    return 0;
}

enum class Contents { Equal, Differ, Unfinished };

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

// Both files are open: compares them block by block until a block differs or both end. A stop
// ends it after a block, unfinished unless that block was the last.
Contents CompareContents(ReadOnlyFile& leftFile, ReadOnlyFile& rightFile, uint64_t leftSize,
                         BytesDealtWith& done) {
    if (RunState.QuickMode) {
        RunState.BytesCompared += static_cast<int64_t>(leftSize);
        done.AddTheRest();
        ShowCounters();
        UpdateGauge();
        return Contents::Equal;
    }
    auto leftBuffer = std::make_unique_for_overwrite<char[]>(CompareBlockSize);
    auto rightBuffer = std::make_unique_for_overwrite<char[]>(CompareBlockSize);
    for (;;) {
        const size_t leftLength = leftFile.Read(leftBuffer.get(), CompareBlockSize);
        const size_t rightLength = rightFile.Read(rightBuffer.get(), CompareBlockSize);
        // Reads of different lengths mean a file changed after it was listed.
        const bool equal = leftLength == rightLength &&
                           std::memcmp(leftBuffer.get(), rightBuffer.get(), leftLength) == 0;
        RunState.BytesCompared += static_cast<int64_t>(leftLength);
        done.Add(leftLength);
        ShowCounters();
        UpdateGauge();
        if (!equal)
            return Contents::Differ;
        if (leftLength == 0)
            return Contents::Equal;
        if (StopAsked()) // a short block was the last: both files have been read to their ends
            return leftLength < CompareBlockSize ? Contents::Equal : Contents::Unfinished;
    }
}

// Opens the file only when the listing saw a regular file: a device is never opened, since
// opening some of them acts on the device. The open checks the kind again.
bool OpenRegular(ReadOnlyFile& file, Directory& dir, const DirEntry& entry) {
    return entry.regular && file.Open(dir, entry.name);
}

} // namespace

CompareFlags CompareDirTimes(const DirEntry& left, const DirEntry& right) {
    return RunState.IgnoreDirTimes ? 0 : CompareTimes(left, right);
}

CompareFlags CompareFiles(const FilePair& pair) {
    const PairSide& left = pair.left;
    const PairSide& right = pair.right;
    CompareFlags result = CompareTimes(left.entry, right.entry);
    uint64_t leftSize = EntrySize(left.entry);
    uint64_t rightSize = EntrySize(right.entry);
    BytesDealtWith done(leftSize);
    bool unfinished = false; // cut short by a stop: neither equal nor different
    if (leftSize > rightSize)
        result |= cfLeftLarger;
    else if (leftSize < rightSize)
        result |= cfLeftSmaller;
    else {
        ReadOnlyFile leftFile;
        ReadOnlyFile rightFile;
        // The right file is opened even when the left one failed. The lookup gave the right entry
        // the left entry's name, so both are opened under the name the left listing gave.
        bool leftOpen = OpenRegular(leftFile, left.dir, left.entry);
        bool rightOpen = OpenRegular(rightFile, right.dir, right.entry);
        if (!leftOpen || !rightOpen) {
            leftFile.Close();
            rightFile.Close();
            result = cfIOError;
            if (!leftOpen)
                LogReadError(ioStatusError, left.path);
            if (!rightOpen)
                LogReadError(ioStatusError, right.path);
            done.AddTheRest();
            ShowCounters();
        } else {
            const Contents contents = CompareContents(leftFile, rightFile, leftSize, done);
            leftFile.Close();
            rightFile.Close();
            if (contents == Contents::Differ)
                result |= cfContentDiffers;
            unfinished = contents == Contents::Unfinished;
        }
    }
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
