// SPDX-License-Identifier: GPL-3.0-or-later
// A FUSE file system over a folder, which behaves as the network file
// systems that a lab's PCs may reach their share through, in one way:
//
//   lyingfs MODE FOLDER MOUNTPOINT
//
//   honest      passes everything on (a share that works)
//   noappend    an open for appending fails with EIO, as smbnetfs's does
//   openend     as gvfs's FUSE mount of an SMB share: an existing file opens
//               for writing only to append (or to be emptied), and writes go
//               where the file ended when it was opened, whatever offset
//               was asked
//   garble      reads give back every ';' as ',': what was written does not
//               come back
//   eio         every write fails with EIO
//   readgone    takes every write, then fails every read of a ".csv" file
//               it wrote with EIO: a server that went away just after it
//               took the bytes, before they could be read back
//   halfwrite   a write into a ".csv" file past its first byte keeps only
//               the first half of what it was given, and says it took it
//               all: a server that lost the end of a write
//   lateexists  a lock file ("*.lock") that it did not make itself looks
//               absent, and making it anew is refused with EPERM, as over
//               sshfs when another PC made the file after this one looked:
//               the server's protocol has no word for "it exists"
//   oldsize     tells a file's size as it first saw it, for 5 seconds,
//               unless it wrote the file or set its time itself, as sshfs
//               does; two mounts of one folder are then two PCs that
//               each keep their own idea of the size
//
// It runs in the foreground, single-threaded, until fusermount3 -u.
// Every file is opened with direct I/O, so that the kernel's cache never
// hides what the file system does, except in "oldsize", where the kernel's
// cache stops at the size told, as over sshfs.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
std::string folder;
std::string mode;

struct Open
{
    int fd = -1;
    off_t at = 0; // where "openend" writes next
};
std::map<uint64_t, Open> opened;
uint64_t nextHandle = 1;

struct Seen
{
    off_t size;
    time_t when;
};
std::map<std::string, Seen> sizes; // "oldsize": what it tells
std::map<uint64_t, std::string> pathOf;
std::set<std::string> written; // "readgone": the files it no longer reads
std::set<std::string> made; // "lateexists": the lock files it made

void forget(const std::string &path)
{
    sizes.erase(path);
}

std::string real(const char *path)
{
    return folder + path;
}

int fail()
{
    return -errno;
}

bool lockFile(const std::string &path)
{
    return path.size() > 5 && path.compare(path.size() - 5, 5, ".lock") == 0;
}

int lfs_getattr(const char *path, struct stat *st, fuse_file_info *)
{
    if (mode == "lateexists" && lockFile(path) && made.count(path) == 0)
        return -ENOENT;
    if (::lstat(real(path).c_str(), st) != 0)
        return fail();
    if (mode == "oldsize" && S_ISREG(st->st_mode)) {
        const time_t now = ::time(nullptr);
        auto seen = sizes.find(path);
        if (seen == sizes.end() || now - seen->second.when >= 5)
            seen = sizes.insert_or_assign(path, Seen{st->st_size, now}).first;
        st->st_size = seen->second.size;
    }
    return 0;
}

int lfs_readdir(const char *path, void *buf, fuse_fill_dir_t fill, off_t, fuse_file_info *,
                fuse_readdir_flags)
{
    DIR *dir = ::opendir(real(path).c_str());
    if (!dir)
        return fail();
    while (dirent *entry = ::readdir(dir))
        fill(buf, entry->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(dir);
    return 0;
}

int keep(int fd, fuse_file_info *fi)
{
    if (fd < 0)
        return fail();
    struct stat st
    {
    };
    ::fstat(fd, &st);
    const uint64_t h = nextHandle++;
    opened[h] = Open{fd, st.st_size};
    fi->fh = h;
    fi->direct_io = mode == "oldsize" ? 0 : 1;
    return 0;
}

int lfs_open(const char *path, fuse_file_info *fi)
{
    if (mode == "noappend" && (fi->flags & O_APPEND))
        return -EIO;
    if (mode == "openend" && (fi->flags & O_ACCMODE) != O_RDONLY && !(fi->flags & (O_APPEND | O_TRUNC)))
        return -EOPNOTSUPP;
    pathOf[nextHandle] = path;
    return keep(::open(real(path).c_str(), fi->flags & ~O_APPEND), fi);
}

int lfs_create(const char *path, mode_t m, fuse_file_info *fi)
{
    if (mode == "noappend" && (fi->flags & O_APPEND))
        return -EIO;
    forget(path);
    const int fd = ::open(real(path).c_str(), (fi->flags & ~O_APPEND) | O_CREAT, m);
    if (mode == "lateexists" && lockFile(path)) {
        if (fd < 0 && errno == EEXIST)
            return -EPERM;
        if (fd >= 0)
            made.insert(path);
    }
    pathOf[nextHandle] = path;
    return keep(fd, fi);
}

int lfs_read(const char *path, char *buf, size_t size, off_t offset, fuse_file_info *fi)
{
    if (mode == "readgone" && written.count(path) != 0)
        return -EIO;
    const ssize_t n = ::pread(opened[fi->fh].fd, buf, size, offset);
    if (n < 0)
        return fail();
    if (mode == "garble") {
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] == ';')
                buf[i] = ',';
    }
    return int(n);
}

int lfs_write(const char *path, const char *buf, size_t size, off_t offset, fuse_file_info *fi)
{
    if (mode == "eio")
        return -EIO;
    if (std::string(path).ends_with(".csv"))
        written.insert(path);
    Open &file = opened[fi->fh];
    const off_t where = mode == "openend" ? file.at : offset;
    const bool halved = mode == "halfwrite" && offset > 0 && std::string(path).ends_with(".csv");
    const ssize_t n = ::pwrite(file.fd, buf, halved ? size / 2 : size, where);
    if (n < 0)
        return fail();
    if (halved) {
        forget(pathOf[fi->fh]);
        return int(size);
    }
    file.at = where + n;
    forget(pathOf[fi->fh]);
    return int(n);
}

int lfs_release(const char *, fuse_file_info *fi)
{
    ::close(opened[fi->fh].fd);
    opened.erase(fi->fh);
    pathOf.erase(fi->fh);
    return 0;
}

int lfs_fsync(const char *, int, fuse_file_info *fi)
{
    return ::fsync(opened[fi->fh].fd) == 0 ? 0 : fail();
}

int lfs_truncate(const char *path, off_t size, fuse_file_info *fi)
{
    forget(path);
    const int r = fi ? ::ftruncate(opened[fi->fh].fd, size) : ::truncate(real(path).c_str(), size);
    return r == 0 ? 0 : fail();
}

int lfs_unlink(const char *path)
{
    forget(path);
    made.erase(path);
    return ::unlink(real(path).c_str()) == 0 ? 0 : fail();
}

int lfs_mkdir(const char *path, mode_t m)
{
    return ::mkdir(real(path).c_str(), m) == 0 ? 0 : fail();
}

int lfs_rmdir(const char *path)
{
    return ::rmdir(real(path).c_str()) == 0 ? 0 : fail();
}

int lfs_rename(const char *from, const char *to, unsigned int flags)
{
    if (flags)
        return -EINVAL;
    forget(from);
    forget(to);
    return ::rename(real(from).c_str(), real(to).c_str()) == 0 ? 0 : fail();
}

int lfs_utimens(const char *path, const timespec tv[2], fuse_file_info *)
{
    forget(path);
    return ::utimensat(AT_FDCWD, real(path).c_str(), tv, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : fail();
}

int lfs_chmod(const char *path, mode_t m, fuse_file_info *)
{
    return ::chmod(real(path).c_str(), m) == 0 ? 0 : fail();
}

void *lfs_init(fuse_conn_info *, fuse_config *config)
{
    // Nothing cached: every look at a file comes here.
    config->attr_timeout = 0;
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->use_ino = 0;
    return nullptr;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: lyingfs honest|noappend|openend|garble|eio|readgone|halfwrite|\n"
                             "       lateexists|oldsize FOLDER MOUNTPOINT\n");
        return 2;
    }
    mode = argv[1];
    folder = argv[2];
    fuse_operations ops{};
    ops.getattr = lfs_getattr;
    ops.readdir = lfs_readdir;
    ops.open = lfs_open;
    ops.create = lfs_create;
    ops.read = lfs_read;
    ops.write = lfs_write;
    ops.release = lfs_release;
    ops.fsync = lfs_fsync;
    ops.truncate = lfs_truncate;
    ops.unlink = lfs_unlink;
    ops.mkdir = lfs_mkdir;
    ops.rmdir = lfs_rmdir;
    ops.rename = lfs_rename;
    ops.utimens = lfs_utimens;
    ops.chmod = lfs_chmod;
    ops.init = lfs_init;
    char name[] = "lyingfs";
    char foreground[] = "-f";
    char single[] = "-s";
    char *args[] = {name, foreground, single, argv[3], nullptr};
    return fuse_main(4, args, &ops, nullptr);
}
