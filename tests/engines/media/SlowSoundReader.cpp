// The reader behind a slow sound output (SlowSound.h): takes the sound written to its standard
// input at RATE bytes a second, as a device playing it in real time would, and keeps the count of
// bytes taken in the file COUNT (rewritten as it goes, and gone on from there by the next reader of
// the output), so a test knows the output takes sound. It names the pipe it reads in COUNT.pipe, as
// the writer's process sees it ("pipe:[inode]"). While the file COUNT.hold exists, it takes nothing;
// after it, it goes on at its rate from then on. It ends when the device is closed, held or not.
//   slow_sound_reader RATE COUNT
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The whole text of a file; "" when there is none.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written whole: a reader of the file never sees a part of it.
void writeText(const std::string& path, const std::string& text)
{
    if (FILE* f = std::fopen((path + ".part").c_str(), "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
        std::rename((path + ".part").c_str(), path.c_str());
    }
}

} // namespace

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
    struct stat in {};
    if (::fstat(STDIN_FILENO, &in) == 0)
        writeText(count + ".pipe", "pipe:[" + std::to_string(in.st_ino) + "]");
    long long taken = std::atoll(readText(count).c_str());
    long long takenAtStart = taken;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (::access((count + ".hold").c_str(), F_OK) == 0) {
            // A device closed meanwhile waits for its reader's end.
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (::poll(&in, 1, 10) > 0 && (in.revents & POLLHUP))
                return 0;
            start = std::chrono::steady_clock::now();
            takenAtStart = taken;
            continue;
        }
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n <= 0)
            return 0;
        taken += n;
        writeText(count, std::to_string(taken) + "\n");
        // Never ahead of the sound's own time.
        std::this_thread::sleep_until(start + std::chrono::microseconds((taken - takenAtStart) * 1000000LL / rate));
    }
}
