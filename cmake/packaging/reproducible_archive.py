"""Rewrites a .tar.gz or .zip archive so that its bytes depend on its files alone: the members in
the order of their names, every time the release's (SOURCE_DATE_EPOCH), owner and group root,
folders and programs rwxr-xr-x and other files rw-r--r--, no name or time in the gzip header.
An archiver takes the members in the order the file system lists them, and the umask and the
time zone of the build machine into their modes and zip times. Of a .deb, whose inner archives
are in order already, only the modes of the outer (ar) archive's three members are set.

Usage: reproducible_archive.py ARCHIVE SOURCE_DATE_EPOCH
       reproducible_archive.py --modes FOLDER   sets those modes on a folder's files before
                                                 they are archived (the .deb's inner archives)
"""

import gzip
import io
import os
import stat
import sys
import tarfile
import time
import zipfile


def normal_mode(mode, is_folder):
    return 0o755 if is_folder or mode & 0o111 else 0o644


def set_normal_modes(root):
    for folder, folders, files in os.walk(root):
        os.chmod(folder, normal_mode(0, True))
        for name in files:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                os.chmod(path, normal_mode(os.stat(path).st_mode, False))


def rewrite_tarball(path, epoch):
    with tarfile.open(path, "r:gz") as archive:
        members = [(m, archive.extractfile(m).read() if m.isfile() else None)
                   for m in archive.getmembers()]
    output = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=output, compresslevel=9, mtime=0) as packed:
        with tarfile.open(fileobj=packed, mode="w", format=tarfile.GNU_FORMAT) as archive:
            for member, data in sorted(members, key=lambda entry: entry[0].name):
                member.mtime = epoch
                member.uid = member.gid = 0
                member.uname = member.gname = "root"
                member.mode = normal_mode(member.mode, member.isdir())
                archive.addfile(member, io.BytesIO(data) if data is not None else None)
    with open(path, "wb") as file:
        file.write(output.getvalue())


def rewrite_zip(path, epoch):
    with zipfile.ZipFile(path) as archive:
        members = [(info, archive.read(info)) for info in archive.infolist()]
    stamp = time.gmtime(epoch)[:6]
    output = io.BytesIO()
    with zipfile.ZipFile(output, "w") as archive:
        for old, data in sorted(members, key=lambda entry: entry[0].filename):
            info = zipfile.ZipInfo(old.filename, date_time=stamp)
            info.create_system = 3  # Unix, so that the modes below count
            kind = stat.S_IFDIR if old.is_dir() else stat.S_IFREG
            mode = normal_mode(old.external_attr >> 16, old.is_dir())
            dos_folder = 0x10 if old.is_dir() else 0
            info.external_attr = (kind | mode) << 16 | dos_folder
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    with open(path, "wb") as file:
        file.write(output.getvalue())


def rewrite_deb(path):
    with open(path, "r+b") as file:
        data = bytearray(file.read())
        position = len(b"!<arch>\n")
        while position < len(data):
            # A member's header: name 16, time 12, owner 6, group 6, mode 8, size 10, "`\n".
            data[position + 40:position + 48] = b"100644  "
            size = int(data[position + 48:position + 58])
            position += 60 + size + size % 2
        file.seek(0)
        file.write(data)


if __name__ == "__main__":
    if sys.argv[1] == "--modes":
        set_normal_modes(sys.argv[2])
        sys.exit(0)
    archive_path, source_date_epoch = sys.argv[1], int(sys.argv[2])
    if archive_path.endswith(".deb"):
        rewrite_deb(archive_path)
    elif archive_path.endswith(".zip"):
        rewrite_zip(archive_path, source_date_epoch)
    else:
        rewrite_tarball(archive_path, source_date_epoch)
