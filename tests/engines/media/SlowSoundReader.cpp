// The reader behind a slow sound output (SlowSound.h): takes the sound written to its standard
// input at RATE bytes a second, as a device playing it in real time would, and keeps the count of
// bytes taken in the file COUNT (rewritten as it goes), so a test knows the output takes sound.
//   slow_sound_reader RATE COUNT
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const long rate = std::atol(argv[1]);
    const std::string count = argv[2];
    if (rate <= 0)
        return 2;
    // A hundredth of a second's worth at a time.
    std::vector<char> buffer(size_t(std::max(1L, rate / 100)));
    long long taken = 0;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n <= 0)
            return 0;
        taken += n;
        if (FILE* f = std::fopen((count + ".part").c_str(), "w")) {
            std::fprintf(f, "%lld\n", taken);
            std::fclose(f);
            std::rename((count + ".part").c_str(), count.c_str());
        }
        // Never ahead of the sound's own time.
        std::this_thread::sleep_until(start + std::chrono::microseconds(taken * 1000000LL / rate));
    }
}
