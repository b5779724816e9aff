"""A program held still: stopped (SIGSTOP) until it is continued. What is
sent to it meanwhile waits for its next look at its input, and what is read
of it meanwhile (its open files, what the X server shows of it) cannot
change under the reader."""

import os
import signal

from virtual_desktop import wait_for

# How long the system may take to stop every thread of a process.
STOP_TIMEOUT = 10


def task_states(pid):
    """The scheduler's state letter of each of the process's threads."""
    states = []
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, task)) as stat:
                states.append(stat.read().rsplit(")", 1)[1].split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return states


def stop(pid):
    """Stops the process and returns once every thread of it has stopped."""
    os.kill(pid, signal.SIGSTOP)
    if not wait_for(lambda: all(state in "tTZX" for state in task_states(pid)), STOP_TIMEOUT,
                    step=0.001):
        raise RuntimeError("process %d did not stop" % pid)


def resume(pid):
    os.kill(pid, signal.SIGCONT)


def open_files(pid):
    """The paths of the files the process holds open."""
    paths = []
    folder = "/proc/%d/fd" % pid
    for descriptor in os.listdir(folder):
        try:
            paths.append(os.readlink(os.path.join(folder, descriptor)))
        except FileNotFoundError:
            pass  # closed meanwhile
    return paths
