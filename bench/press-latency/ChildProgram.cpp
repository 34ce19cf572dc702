/*
 * Starts a program with fork and exec, reads its resident memory from /proc, and ends and reaps
 * it. The methods share m_pid: it is above zero while a child is still to be waited for, and
 * whichever of running and stop reaps the child sets it to -1. A later stop, such as the
 * destructor's, then does nothing instead of signalling a pid the system may have given to another
 * process.
 */
#include "ChildProgram.h"

#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace presslatency {

ChildProgram::ChildProgram(const std::string& path, bool keepOutput,
                           const std::vector<std::string>& arguments)
{
    // Made before the fork: the child only execs.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (m_pid == 0) {
        if (!keepOutput) {
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, STDOUT_FILENO);
            dup2(nowhere, STDERR_FILENO);
        }
        execvp(path.c_str(), argv.data());
        // Reached only when the exec failed; _exit skips the exit handlers and stdio buffers
        // copied from the parent.
        _exit(127);
    }
}

ChildProgram::~ChildProgram()
{
    stop();
}

long ChildProgram::residentKiB() const
{
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

bool ChildProgram::running()
{
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void ChildProgram::stop()
{
    if (m_pid <= 0) {
        return;
    }
    kill(m_pid, SIGTERM);
    // A program that ignores SIGTERM is killed after a while rather than waited for forever.
    int status = 0;
    // 500 tries, 10 ms apart.
    for (int tries = 0; tries < 500; ++tries) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        usleep(10000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

} // namespace presslatency
