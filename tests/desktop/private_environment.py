"""The environment of every program the desktop tests start: its home, the
XDG base folders and a runtime folder of its own inside a folder of the
run, so that what a program keeps (a dialog's history, recently used
files, caches, sockets) never reaches the caller's home."""

import atexit
import os
import shutil
import tempfile

# The XDG base folders, each where its standard puts it below the home.
XDG_HOMES = {
    "XDG_CONFIG_HOME": ".config",
    "XDG_DATA_HOME": os.path.join(".local", "share"),
    "XDG_CACHE_HOME": ".cache",
    "XDG_STATE_HOME": os.path.join(".local", "state"),
}


# A socket's address holds at most 107 bytes (sun_path): the runtime folder,
# where Wayland, D-Bus and AT-SPI put theirs, leaves room for their names.
RUNTIME_FOLDER_LIMIT = 60


def runtime_folder(folder):
    """`folder`/runtime, or a short private folder in /tmp (removed when the
    tests end) when that would leave a socket's name too little room."""
    runtime = os.path.join(folder, "runtime")
    if len(runtime.encode()) <= RUNTIME_FOLDER_LIMIT:
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        os.chmod(runtime, 0o700)
        return runtime
    runtime = tempfile.mkdtemp(prefix="tesm-", dir="/tmp")  # 0700
    atexit.register(shutil.rmtree, runtime, True)
    return runtime


def private_environment(folder, base=None):
    """A copy of `base` (by default this process's environment) whose HOME
    and XDG_*_HOME folders lie in `folder`, made here if missing, with an
    XDG_RUNTIME_DIR private to its owner, as the standard asks."""
    env = dict(os.environ if base is None else base)
    home = os.path.join(folder, "home")
    env["HOME"] = home
    for name, below in XDG_HOMES.items():
        env[name] = os.path.join(home, below)
        os.makedirs(env[name], exist_ok=True)
    env["XDG_RUNTIME_DIR"] = runtime_folder(folder)
    return env
