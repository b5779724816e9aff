// POSIX file names are bytes: the name is used as it is.
#include "output_file.h"

namespace tesm {

std::FILE* OpenOutputFile(const std::string& name) {
    return std::fopen(name.c_str(), "wb");
}

SystemFile SystemFileOf(std::FILE* file) {
    return fileno(file);
}

}  // namespace tesm
