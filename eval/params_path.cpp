// Choosing the weights file. A GUI often starts the engine in a folder of
// its own choosing, so besides the working directory (the traditional place)
// the file is looked for where a copy or an installation puts it.
#include "eval/params_path.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/platform.h"

namespace {

const char* const FileName = "Parameters.txt";

// Whatever stands under the name counts, as it always has in the working
// directory: the reader then says what is wrong with it.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string parameterFileFor(const std::string& executable) {
    if (exists(FileName)) return FileName;
    const size_t slash = executable.find_last_of("/\\");
    if (slash == std::string::npos) return "";
    const std::string folder = executable.substr(0, slash + 1);  // with its separator
    if (exists(folder + FileName)) return folder + FileName;
    // An installation keeps the executable in PREFIX/bin and the data in
    // PREFIX/share/tovrik.
    const size_t parent = slash == 0 ? std::string::npos : executable.find_last_of("/\\", slash - 1);
    if (parent == std::string::npos) return "";
    const std::string installed = executable.substr(0, parent + 1) + "share/tovrik/" + FileName;
    return exists(installed) ? installed : "";
}

}  // namespace

std::string locateParameterFile() {
    const std::string path = parameterFileFor(executablePath());
    if (!path.empty() && path != FileName) std::printf("info string weights file %s\n", path.c_str());
    return path;
}
