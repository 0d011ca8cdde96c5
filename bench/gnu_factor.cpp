#include "gnu_factor.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// Runs `factor` with its standard input read from InputPath and its output
// thrown away; returns the wall-clock seconds from spawn to exit, or nothing
// when it could not start or did not exit with status 0.
std::optional<double> RunFactorOnce(const std::string& InputPath)
{
    posix_spawn_file_actions_t Actions;
    if (posix_spawn_file_actions_init(&Actions) != 0)
        return std::nullopt;
    posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, InputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    char Program[] = "factor";
    char* Argv[] = {Program, nullptr};
    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = 0;
    const int SpawnError = posix_spawnp(&Child, "factor", &Actions, nullptr, Argv, environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (SpawnError != 0)
        return std::nullopt;
    int Status = 0;
    // Invariant: the child has not been reaped yet; a wait cut short by a
    // signal is made again, so the loop ends when the child has exited.
    while (waitpid(Child, &Status, 0) < 0)
        if (errno != EINTR)
            return std::nullopt;
    const auto Stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return std::nullopt;
    return std::chrono::duration<double>(Stop - Start).count();
}

// The fastest of Runs runs of factor on InputPath: the run least disturbed
// by the rest of the machine.
std::optional<double> FastestRun(const std::string& InputPath, int Runs)
{
    std::optional<double> Best;
    for (int I = 0; I < Runs; ++I) {
        const std::optional<double> Seconds = RunFactorOnce(InputPath);
        if (!Seconds)
            return std::nullopt;
        Best = Best ? std::min(*Best, *Seconds) : *Seconds;
    }
    return Best;
}

// Writes Numbers, one a line, to a new temporary file; returns its path,
// or nothing when it could not be written.
std::optional<std::string> WriteNumbers(const std::vector<std::uint64_t>& Numbers)
{
    const char* TempDir = std::getenv("TMPDIR");
    std::string Path = std::string(TempDir && *TempDir ? TempDir : "/tmp") + "/quadrane-factor-XXXXXX";
    const int Fd = mkstemp(Path.data());
    if (Fd < 0)
        return std::nullopt;
    std::FILE* File = fdopen(Fd, "w");
    if (File == nullptr) {
        close(Fd);
        unlink(Path.c_str());
        return std::nullopt;
    }
    bool Ok = true;
    for (const std::uint64_t N : Numbers)
        Ok = Ok && std::fprintf(File, "%llu\n", static_cast<unsigned long long>(N)) > 0;
    Ok = (std::fclose(File) == 0) && Ok;
    if (!Ok) {
        unlink(Path.c_str());
        return std::nullopt;
    }
    return Path;
}

} // namespace

std::optional<TGnuFactorTiming> TimeGnuFactor(const std::vector<std::uint64_t>& Numbers, int Runs)
{
    if (Numbers.empty() || Runs < 1)
        return std::nullopt;
    const std::optional<std::string> Path = WriteNumbers(Numbers);
    if (!Path)
        return std::nullopt;
    const std::optional<double> Empty = FastestRun("/dev/null", Runs);
    const std::optional<double> Full = FastestRun(*Path, Runs);
    unlink(Path->c_str());
    if (!Empty || !Full)
        return std::nullopt;
    const double Work = std::max(0.0, *Full - *Empty);
    return TGnuFactorTiming{Work / static_cast<double>(Numbers.size()), *Empty};
}
