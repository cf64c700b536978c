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

// Both files are open; true while every block so far was equal. Ends early on a stop.
bool ContentsEqual(ReadOnlyFile& leftFile, ReadOnlyFile& rightFile, uint64_t leftSize) {
    auto leftBuffer = std::make_unique_for_overwrite<char[]>(CompareBlockSize);
    auto rightBuffer = std::make_unique_for_overwrite<char[]>(CompareBlockSize);
    bool equal = true;
    size_t leftLength = 0;
    size_t rightLength = 0;
    do {
        if (RunState.QuickMode) {
            leftLength = rightLength = 0;
            equal = true;
            RunState.BytesCompared += static_cast<int64_t>(leftSize);
            RunState.BytesDone += static_cast<int64_t>(leftSize);
        } else {
            leftLength = leftFile.Read(leftBuffer.get(), CompareBlockSize);
            rightLength = rightFile.Read(rightBuffer.get(), CompareBlockSize);
            // Reads of different lengths mean a file changed after it was listed.
            equal = leftLength == rightLength &&
                    std::memcmp(leftBuffer.get(), rightBuffer.get(), leftLength) == 0;
            RunState.BytesCompared += static_cast<int64_t>(leftLength);
            RunState.BytesDone += static_cast<int64_t>(leftLength);
        }
        ShowCounters();
        UpdateGauge();
    } while (equal && leftLength != 0 && rightLength != 0 && !StopAsked());
    return equal;
}

// Opens the file only when the listing saw a regular file: a device is never opened, since
// opening some of them acts on the device. The open checks the kind again.
bool OpenRegular(ReadOnlyFile& file, Directory& dir, const DirEntry& entry) {
    return entry.regular && file.Open(dir, entry.name);
}

} // namespace

CompareFlags CompareDirTimes(const DirEntry& left, const DirEntry& right) {
    return CompareTimes(left, right);
}

CompareFlags CompareFiles(const FilePair& pair) {
    const PairSide& left = pair.left;
    const PairSide& right = pair.right;
    CompareFlags result = CompareTimes(left.entry, right.entry);
    uint64_t leftSize = EntrySize(left.entry);
    uint64_t rightSize = EntrySize(right.entry);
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
            RunState.BytesDone += static_cast<int64_t>(leftSize);
            ShowCounters();
        } else {
            bool equal = ContentsEqual(leftFile, rightFile, leftSize);
            leftFile.Close();
            rightFile.Close();
            if (!equal)
                result |= cfContentDiffers;
        }
    }
    if (result & (cfLeftLarger | cfLeftSmaller | cfLeftNewer | cfLeftOlder))
        ++RunState.FilesDiffAttr;
    if (result & cfContentDiffers)
        ++RunState.FilesDifferent;
    if (result == 0)
        ++RunState.FilesOK;
    if (result & cfIOError)
        ++RunState.IOErrors;
    ++RunState.FilesDone;
    ShowCounters();
    UpdateGauge();
    return result;
}
