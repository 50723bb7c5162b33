// Runs a fuzz target over every file of the corpus folders given, for builds
// without libFuzzer; a broken property aborts.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Hands each file of the folders named on the command line to the linked fuzz target once, as a
// single input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int inputs = 0;
    for (int a = 1; a < argc; ++a) {
        DIR* dir = opendir(argv[a]);
        if (!dir) {
            std::fprintf(stderr, "no corpus folder %s\n", argv[a]);
            return 1;
        }
        std::vector<std::string> names;
        // Skipping names with a leading dot leaves out "." and "..", which readdir also returns.
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') names.push_back(std::string(argv[a]) + "/" + e->d_name);
        closedir(dir);
        for (const std::string& name : names) {
            std::ifstream in(name, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            std::string bytes = s.str();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++inputs;
        }
    }
    std::printf("%d inputs replayed\n", inputs);
    // A run that found no input fails, so an empty corpus folder cannot pass for a clean replay.
    return inputs > 0 ? 0 : 1;
}
