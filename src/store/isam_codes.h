#pragma once
// Result codes of the ISAM file handler (store/isam.h). 0 is success.
namespace knjiga {

inline constexpr int kIsamOk = 0;
inline constexpr int kIsamDuplicate = 2;     // duplicate key: nothing added or changed
inline constexpr int kIsamIoError = 5;       // a read or write of a file failed
inline constexpr int kIsamBadNumber = 9;     // no open file or key has that number
inline constexpr int kIsamInUse = 11;        // the data file is open elsewhere (exclusive use)
inline constexpr int kIsamNotFound = 12;     // data or index file not found
inline constexpr int kIsamBadType = 13;      // file type in a header outside 0 to 2
inline constexpr int kIsamDamaged = 14;      // damaged, or not closed properly
inline constexpr int kIsamCompacted = 15;    // update flag 99
inline constexpr int kIsamNotPlainFile = 16; // the log is a link, a directory, or has other names
inline constexpr int kIsamBadLog = 17;       // a log no commit could have written: not played back
inline constexpr int kIsamExists = 19;       // data file exists (create)
inline constexpr int kIsamBadArgument = 22;  // bad definition, length or record (see isam.h)
inline constexpr int kIsamTooManyKeys = 23;  // 32 or more further keys in an index header
inline constexpr int kIsamDiskFull = 28;     // disk full, file-size limit, or 2 GB positions
inline constexpr int kIsamChainHead = 31;    // free chain head is not a free slot (add)
inline constexpr int kIsamFreeAgain = 32;    // deleting the slot that heads the free chain
inline constexpr int kIsamNodeSize = 40;     // node size above 2048
inline constexpr int kIsamOtherLength = 41;  // data file header states another record length
inline constexpr int kIsamVersion = 43;      // format version is not 97
inline constexpr int kIsamKeyLength = 45;    // key length above 128
inline constexpr int kIsamNoNumbers = 46;    // not enough free file numbers
inline constexpr int kIsamNoCurrent = 100;   // no current record
inline constexpr int kIsamEnd = 101;         // no such record, or end of file or set
inline constexpr int kIsamDeleted = 114;     // record read by key is a free slot
inline constexpr int kIsamKeyCount = 124;    // index file holds another number of keys

}  // namespace knjiga
