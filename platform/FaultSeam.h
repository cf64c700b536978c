#pragma once

// The fault seam's faults as each system's file services look them up; set with SetReadFault,
// SetCloseFault, SetListingFault and SetWriteFault (fs.h). Inside platform/ only.

#include <cstdint>
#include <string>

class Directory;
enum class LookAt;

// The error every read of the file at path fails with, and the byte where; 0 if none. Throws
// what SetReadThrow set for it, if anything.
int ReadFaultOf(const std::string& path, uint64_t& offset);
// The error every close of the file at path fails with; 0 if none.
int CloseFaultOf(const std::string& path);
// The error the listing of dir fails with once it has given `yielded` entries; 0 if none. Its
// path is built only while a listing fault is set.
int ListingFaultOf(const Directory& dir, int yielded);
// The error every append to the log file at path fails with, and the byte where; 0 if none.
int WriteFaultOf(const std::string& path, uint64_t& offset);
// Runs what SetChangeBeforeLook set for the file at path and that look, if anything;
// LookChangeSet says whether it may, so that a path is built only then.
bool LookChangeSet();
void ChangeBeforeLook(const std::string& path, LookAt look);
// Waits as long as SetOpenDelay says, before an open of a file for reading.
void DelayOpen();
