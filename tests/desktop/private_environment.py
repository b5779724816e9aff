"""The environment of every program the desktop tests start: its home, the
XDG base folders and a runtime folder of its own inside a folder of the
run, so that what a program keeps (a dialog's history, recently used
files, caches, sockets) never reaches the caller's home."""

import os

# The XDG base folders, each where its standard puts it below the home.
XDG_HOMES = {
    "XDG_CONFIG_HOME": ".config",
    "XDG_DATA_HOME": os.path.join(".local", "share"),
    "XDG_CACHE_HOME": ".cache",
    "XDG_STATE_HOME": os.path.join(".local", "state"),
}


def private_environment(folder, base=None):
    """A copy of `base` (by default this process's environment) whose HOME,
    XDG_*_HOME folders and XDG_RUNTIME_DIR (private to its owner, as the
    standard asks) lie in `folder`, made here if missing."""
    env = dict(os.environ if base is None else base)
    home = os.path.join(folder, "home")
    env["HOME"] = home
    for name, below in XDG_HOMES.items():
        env[name] = os.path.join(home, below)
        os.makedirs(env[name], exist_ok=True)
    runtime = os.path.join(folder, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.chmod(runtime, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    return env
