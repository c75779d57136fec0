#pragma once
/// Output files the command line names (a trace, a script's screenshots) never land on the
/// player's record: the save, the settings and the stats in the data folder, their temporary files
/// and the damaged copies kept aside.

#include <string>

namespace app {

/// Why an output may not be written at `path`, or empty when it may: the path, once relative parts,
/// `..` and every symbolic link on the way and at its end are followed, names one of the record's
/// files in the data folder, or it is the same file (device and inode) as one of them. Opens and
/// makes nothing.
std::string RecordFileRefusal(const std::string& path);

}  // namespace app
