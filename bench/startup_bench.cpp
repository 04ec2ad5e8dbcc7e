// Times whole runs of two programs, start-up to exit, and compares them.
//
//   startup_bench <runs> <limit> <program> <yardstick>
//
// The two are run in turn, with standard output on /dev/null, so that both meet the same state
// of the machine; each run is timed from spawn to the end of waitpid. The figure is the ratio
// of the medians; the exit status is 1 when it passes the limit.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// One run of path, in microseconds.
double timed_run(const char* path, const posix_spawn_file_actions_t& actions) {
    char* const argv[] = {const_cast<char*>(path), nullptr};
    const auto start = clock_type::now();
    pid_t child = 0;
    if (posix_spawn(&child, path, &actions, nullptr, argv, environ) != 0) {
        std::perror(path);
        std::exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto end = clock_type::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not end with status 0\n", path);
        std::exit(2);
    }
    return std::chrono::duration<double, std::micro>(end - start).count();
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double mean(const std::vector<double>& samples) {
    double sum = 0;
    for (double sample : samples) {
        sum += sample;
    }
    return sum / static_cast<double>(samples.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <runs> <limit> <program> <yardstick>\n", argv[0]);
        return 2;
    }
    const long runs = std::max(1L, std::strtol(argv[1], nullptr, 10));
    const double limit = std::strtod(argv[2], nullptr);
    const char* program = argv[3];
    const char* yardstick = argv[4];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<double> program_times, yardstick_times;
    for (long i = 0; i < runs; ++i) {
        program_times.push_back(timed_run(program, actions));
        yardstick_times.push_back(timed_run(yardstick, actions));
    }
    posix_spawn_file_actions_destroy(&actions);

    const double ratio = median(program_times) / median(yardstick_times);
    std::printf("%ld runs each, wall time from spawn to exit, in microseconds\n", runs);
    std::printf("  %-40s median %8.1f  mean %8.1f\n", program, median(program_times),
                mean(program_times));
    std::printf("  %-40s median %8.1f  mean %8.1f\n", yardstick, median(yardstick_times),
                mean(yardstick_times));
    std::printf("ratio of medians %.2fx (limit %.2fx): %s\n", ratio, limit,
                ratio <= limit ? "within" : "OVER");
    return ratio <= limit ? 0 : 1;
}
