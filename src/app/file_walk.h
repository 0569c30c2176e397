#pragma once
// A walk over every record of an opened data file in physical order, for
// the runs that look at each record once (conversions, matching).
#include "app/record_buffer.h"
#include "store/filedef.h"
#include "store/isam.h"
#include "store/isam_codes.h"

namespace knjiga {

// Reads each record of the file into `record` and calls visit(record),
// which returns 0 to go on or a code to stop with. Returns 0 at the end of
// the file (also for a file that is not open), else the first code of a
// read or of visit.
template <class Visit>
int each_stored(Isam& isam, const FileDef& def, RecordBuffer& record, Visit&& visit) {
    if (def.file_no < 0) return 0;
    for (int rc = isam.isam_first(def.file_no, record); rc != kIsamEnd;
         rc = isam.isam_next(def.file_no, record)) {
        if (rc != kIsamOk) return rc;
        if (const int v = visit(record); v != 0) return v;
    }
    return 0;
}

}  // namespace knjiga
