#pragma once
// Result codes of the ISAM file handler (store/isam.h), each with its
// meaning. 0 is success.
namespace knjiga {

inline constexpr int kIsamOk = 0;
// Duplicate key: nothing added or changed.
inline constexpr int kIsamDuplicate = 2;
// A read or write of a file failed.
inline constexpr int kIsamIoError = 5;
// No open data file or key has that number.
inline constexpr int kIsamBadNumber = 9;
// The data file is in use: another process or another Isam object has it
// open (exclusive use, taken with flock); nothing is shared.
inline constexpr int kIsamInUse = 11;
// File not found (the data file or its index file).
inline constexpr int kIsamNotFound = 12;
// Bad file type in a header (outside 0 to 2).
inline constexpr int kIsamBadType = 13;
// File damaged, or not closed properly (update flag set).
inline constexpr int kIsamDamaged = 14;
// File was compacted (update flag 99).
inline constexpr int kIsamCompacted = 15;
// The log is not a plain file of its own (a symbolic link, a directory, a
// device, a file with other names): left as it is.
inline constexpr int kIsamNotPlainFile = 16;
// The log holds what no commit could have written (a file size past the
// file and the regions it writes, below a file's header, a name other than
// a data or index file of the directory, a region outside its file):
// nothing played back, the files and the log are left as they are.
inline constexpr int kIsamBadLog = 17;
// Data file exists (while creating).
inline constexpr int kIsamExists = 19;
// Bad argument: a definition whose record length is below 5 or whose keys
// do not fit the record or 128 bytes, a null buffer, a buffer shorter than
// the record (the calls that take its size), a negative prefix length, a
// set slot that was not allocated, a record whose first byte is 0xFF (it
// would read as a free slot), or a call the transaction state does not
// allow.
inline constexpr int kIsamBadArgument = 22;
// Too many keys in an index header (32 or more further keys).
inline constexpr int kIsamTooManyKeys = 23;
// No room: the disk is full, the file-size limit was reached, or a file
// would pass 2 GB (its 32-bit positions); nothing was changed.
inline constexpr int kIsamDiskFull = 28;
// Free chain head is not a free slot (add).
inline constexpr int kIsamChainHead = 31;
// Deleting the slot that already heads the free chain.
inline constexpr int kIsamFreeAgain = 32;
// Node size too large (above 2048).
inline constexpr int kIsamNodeSize = 40;
// Rebuild: the data file's header states another record length than the
// definition (another file copied over it); the file is untouched.
inline constexpr int kIsamOtherLength = 41;
// Wrong format version (not 97).
inline constexpr int kIsamVersion = 43;
// Key length too large (above 128).
inline constexpr int kIsamKeyLength = 45;
// Not enough free file numbers for the definition and its keys.
inline constexpr int kIsamNoNumbers = 46;
// No current record.
inline constexpr int kIsamNoCurrent = 100;
// No such record, or end of file / set.
inline constexpr int kIsamEnd = 101;
// Record read by key is a free slot (deleted).
inline constexpr int kIsamDeleted = 114;
// Index file holds another number of keys than the definition.
inline constexpr int kIsamKeyCount = 124;

}  // namespace knjiga
