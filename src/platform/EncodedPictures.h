#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstddef>
#include <functional>

// Pictures encoded once: a deck whose cards repeat (a data row given many
// times, a face drawn again for each copy) writes the same picture many
// times, and each file or page image of such a card holds the same bytes.
// The bytes an encoder made are kept under a 128-bit hash of everything they
// are made of (the encoder's name, its settings, the picture's size,
// format, pixels, text and colour profile); a picture encoded alike again
// takes those bytes, which costs a hash of its pixels instead of an
// encoding. The kept bytes are bounded by kEncodedPictureBytes (the oldest
// used go first) and freed by ReleaseEncodedPictures, at the end of each
// build. Safe on any thread.

constexpr std::size_t kEncodedPictureBytes = std::size_t(64) << 20;

// What `encode` writes into `out`, or the bytes it wrote before for a
// picture and settings alike; `encode` is called only when none are kept,
// and its bytes are kept when it succeeds. `codec` names the encoder and
// `settings` holds every value besides the picture that the bytes depend
// on. Pictures whose pixels are not whole bytes are always encoded.
bool EncodeOnce(const char* codec, const QImage& image, const QByteArray& settings, QByteArray& out,
                const std::function<bool(QByteArray&)>& encode);

// Also ends the sharing below.
void ReleaseEncodedPictures();

// Processes that build one deck together (a build and the copies it
// starts) share what they encode through a folder of their own: a picture
// none of them keeps is taken from the folder when another wrote it there,
// waited for when another is encoding it (not once that one has ended),
// and otherwise encoded here and written there (its bytes as a file named
// by the hash, written whole under another name first). The pictures kept
// here are written there at once. Sharing stays off for pictures above a
// quarter of kEncodedPictureBytes, and once this process has written
// kSharedPictureBytes; a folder that cannot be read or written costs only
// the encoding. An empty folder ends it.
// The processes share a `secret` too: each file is named by the hash with
// it (no other build, and no process without it, can tell the names) and
// holds beside the bytes their hash with it, and bytes are taken only when
// that hash is theirs; a file another process put there is not taken, and
// the picture is encoded here. Without a secret the files are named by the
// hash alone and their bytes taken as they are, for processes that trust
// the folder.
constexpr std::size_t kSharedPictureBytes = kEncodedPictureBytes;
void ShareEncodedPictures(const QString& folder, const QByteArray& secret = QByteArray());

// Pictures decoded from the same file by processes that build one deck
// together are shared the same way (their files named with the secret, and
// taken only with the hash with it of their bytes that their writer kept
// beside them), through the same folder while it is in
// memory (a file system in memory, with room for the picture beside the
// cards handed over). DecodeOnceShared takes the picture named `name` from
// the folder (`read` reads it from the whole file, false when it cannot),
// waits while another process decodes it, or else decodes it here: `decode`
// returns the bytes it takes to write (0: not to be shared) and `write`
// writes them. It returns whether `read` took the picture. ShareDecoded
// writes a picture decoded before the sharing began. At most
// kSharedDecodedBytes are written by each process; without a folder in
// memory the picture is decoded here and nothing is written.
constexpr std::size_t kSharedDecodedBytes = std::size_t(256) << 20;
bool SharingDecodedPictures();
bool DecodeOnceShared(const QString& name, const std::function<bool(QFile&)>& read,
                      const std::function<std::size_t()>& decode, const std::function<bool(QIODevice&)>& write);
void ShareDecoded(const QString& name, std::size_t bytes, const std::function<bool(QIODevice&)>& write);

// The pictures EncodeOnce has encoded and those it took from the kept
// bytes, since the program started.
struct TEncodedPictureCounts {
  quint64 Encoded = 0;
  quint64 Taken = 0;
};
TEncodedPictureCounts EncodedPictureCounts();
