#pragma once
// The install record's file: a text format of our own, versioned on its
// first line, with every name escaped so that any text survives. It is
// replaced whole and atomically, and read strictly: a record that is not
// exactly as written is reported as damaged, never half-read.
//
//   verdantis-install-record 1
//   area <name> <source folder> <yyyy-mm-ddThh:mm:ss> <texture count>
//   texture <target> <size> <modified ns> nothing
//   texture <target> <size> <modified ns> original <kept path>
//   texture <target> <size> <modified ns> area <area name>
//   end <area count> <texture count>
//
// Fields are separated by one space; in names every byte outside "!" to "~",
// and "%" itself, is written %XX (upper-case hexadecimal).

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "record/InstallRecord.h"

namespace vrx {

// The folder at the top of the simulator folder that holds the record and the kept originals.
inline constexpr const char* kKeptFolderName = "Verdantis kept textures";

// simulatorFolder + "/" + kKeptFolderName.
std::string KeptFolderFor(const std::string& simulatorFolder);
// The record file inside KeptFolderFor(simulatorFolder).
std::string RecordFilePathFor(const std::string& simulatorFolder);

struct RecordRead {
    enum class Status {
        Ok,
        Missing,     // no record file: nothing is recorded as installed
        Unreadable,  // the file is there but could not be read whole
        Damaged,     // the file is not a record as this program writes it
    };
    Status status = Status::Ok;
    InstallRecord record;  // only with Ok; empty otherwise
    std::string problem;   // with Unreadable and Damaged: what is wrong, and on which line
};

// The lines of the record's file.
std::vector<std::string> FormatInstallRecord(const InstallRecord& record);

// The record the lines hold, Ok or Damaged.
RecordRead ParseInstallRecord(const std::vector<std::string>& lines);

// Reads the record at path.
RecordRead ReadInstallRecord(FileSystem& fs, const std::string& path);

// Replaces the record at path atomically: on failure the old one stays whole.
// The folder must exist.
WriteResult WriteInstallRecord(FileSystem& fs, const std::string& path, const InstallRecord& record);

}  // namespace vrx
