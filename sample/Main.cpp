#include "platform/kernel/GameThread.h"
#include "sample/Disc.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: write_sample_disc DIR\n", stderr);
        return EXIT_FAILURE;
    }
    return host::RunOnGameThread([argv] {
        const sample::Disc disc(argv[1]);
        sample::WriteConfiguration(disc);
        sample::WriteArchive(disc);
        return EXIT_SUCCESS;
    });
}
