// The files filterhost produces (the picture, the action file), written so
// that nothing the user had is lost or turned into something else:
// - "-" is standard output.
// - A regular file, or a name that does not exist yet, is replaced
//   atomically: the data goes to a unique temporary file in the same folder
//   (created with mkstemp when the target is opened, before any work is
//   done), which is flushed to disk and renamed over the target once
//   complete. An existing file keeps its mode (and, where the user may set
//   it, its owner); a file the user could not write, or one that is marked
//   read-only, is refused with "Permission denied".
// - A symbolic link is followed; its target is written as above and the
//   link stays.
// - An existing path that is not a regular file (a device such as
//   /dev/null or /dev/full, a FIFO, /dev/stdout) is opened and written
//   directly, never replaced or created.
// A target that is never committed leaves nothing behind: the temporary
// file goes with the object, and with the process when it is stopped by
// SIGINT, SIGTERM, SIGHUP or SIGPIPE.
#pragma once

#include <cstdio>
#include <string>

class COutputFile
{
  public:
    enum class Kind
    {
        None,
        StandardOutput, // "-"
        Direct,         // an existing device, FIFO or the like
        Replace,        // a regular file, new or replaced
    };

    COutputFile() = default;
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // Resolves and checks the target and opens what is written: the
    // temporary file for a regular target, the target itself otherwise.
    // False with a one-line reason (the path included).
    bool Open(const std::string& path, std::string& error);
    // The buffered stream to write to (null before Open).
    FILE* Stream() const { return m_stream; }
    Kind GetKind() const { return m_kind; }
    // The file that is finally written (the symbolic links followed).
    const std::string& Target() const { return m_target; }

    // Ends the write: flushes, and for a regular target syncs the data,
    // sets the mode and renames the temporary file over the target. False
    // with a one-line reason; the target is then as it was.
    bool Commit(std::string& error);
    // Drops what was written to a temporary file (a direct target keeps
    // what reached it).
    void Discard();

  private:
    Kind m_kind = Kind::None;
    std::string m_path;
    std::string m_target;
    std::string m_temp;
    FILE* m_stream = nullptr;
    unsigned m_mode = 0;
    bool m_keepOwner = false;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
};

// What identifies the file a path names, to tell whether two command-line
// paths are the same file: "-" for standard input or output, the device and
// inode of an existing file (the links followed), else the absolute path of
// the name to be created.
std::string FileIdentity(const std::string& path);

// Whether the path ends in ".png" (in any case).
bool HasPngSuffix(const std::string& path);
