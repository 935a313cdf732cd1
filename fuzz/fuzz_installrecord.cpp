// The install record's lines, as any damaged or hostile file may hold them:
// a record is taken whole or refused as damaged with a reason; one taken is
// written back to the same lines, which read back as the same record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "record/RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != std::string_view::npos; start = end + 1) {
        lines.emplace_back(bytes.substr(start, end - start));
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));

    const vrx::RecordRead read = vrx::ParseInstallRecord(lines);
    using Status = vrx::RecordRead::Status;
    VRX_FUZZ_CHECK(read.status == Status::Ok || read.status == Status::Damaged);
    if (read.status == Status::Damaged) {
        VRX_FUZZ_CHECK(!read.problem.empty());
        VRX_FUZZ_CHECK(read.record.areas.empty());
        return 0;
    }
    // Taken: the format is canonical, so the lines come back as they were.
    const std::vector<std::string> written = vrx::FormatInstallRecord(read.record);
    VRX_FUZZ_CHECK(written == lines);
    const vrx::RecordRead again = vrx::ParseInstallRecord(written);
    VRX_FUZZ_CHECK(again.status == Status::Ok);
    VRX_FUZZ_CHECK(again.record == read.record);
    return 0;
}
