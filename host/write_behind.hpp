#pragma once
// Writing a whole image to a file's descriptor: a piece at a time, each sent on to the disk as
// soon as it is written, so that the sync at the end waits only for the last piece (and no
// single huge write stalls). Used by the host and by the page's extension.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace tw {

// 0 once every byte is written, or the errno of the write that failed.
inline int writeBehind(int fd, const uint8_t* data, size_t size) {
  constexpr size_t kPiece = 1 << 20;
  for (size_t done = 0; done < size;) {
    ssize_t n = ::write(fd, data + done, std::min(size - done, kPiece));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    ::sync_file_range(fd, static_cast<off_t>(done), n, SYNC_FILE_RANGE_WRITE);  // only a hint
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace tw
