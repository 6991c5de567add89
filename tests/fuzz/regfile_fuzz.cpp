// libFuzzer's entry for registry export files (scripts/fuzz): any bytes are parsed
// without crash, hang or undefined behaviour; whatever parses is written again in
// both formats, and what is written parses back to the same keys and values.
#include "transfer/regfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The keys as an import would write them: sections and values that are no
// deletions, under the root the writer names.
std::vector<CRegFileKey> Stored(const std::vector<CRegFileKey>& keys)
{
    std::vector<CRegFileKey> stored;
    for (const CRegFileKey& key : keys) {
        if (key.bDelete || key.strPath.empty())
            continue;
        CRegFileKey copy;
        copy.strPath = key.strPath;
        for (const CRegFileValue& value : key.values) {
            if (!value.bDelete)
                copy.values.push_back(value);
        }
        stored.push_back(std::move(copy));
    }
    return stored;
}

bool Same(const std::vector<CRegFileKey>& a, const std::vector<CRegFileKey>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].strPath != b[i].strPath || a[i].values.size() != b[i].values.size())
            return false;
        for (std::size_t j = 0; j < a[i].values.size(); ++j) {
            const CRegFileValue& x = a[i].values[j];
            const CRegFileValue& y = b[i].values[j];
            if (x.strName != y.strName || x.dwType != y.dwType || x.data != y.data)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CRegFileParse parse = ParseRegFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parse.bOk)
        return 0;
    const std::vector<CRegFileKey> keys = Stored(parse.keys);
    for (const RegFileFormat format : {RegFileFormat::Version5, RegFileFormat::Regedit4}) {
        std::string file;
        std::string error;
        // Code page 932 cannot hold every character, and the writer says so.
        if (!WriteRegFile(keys, format, file, error)) {
            if (format == RegFileFormat::Version5)
                std::abort();  // every text the parser gives is UTF-8, which UTF-16 holds
            continue;
        }
        const CRegFileParse again = ParseRegFile(file);
        if (!again.bOk || again.format != format || !Same(keys, Stored(again.keys)))
            std::abort();
    }
    return 0;
}
