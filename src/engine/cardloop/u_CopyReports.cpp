// THREADS: the reports of a copy of the program to the process that started it.
#include "engine/cardloop/u_CopyReports.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <cstdio>

#include "foundation/u_AppServices.h"
#include "foundation/u_Hash128.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Random.h"

namespace {

// SetThreadsGiven writes these two variables and ThreadsGivenToThisCopy reads them, so both sides
// must use the same names.
const char kThreadsMarkVariable[] = "PLYVANE_THREADS_MARK";
const char kThreadsSeedVariable[] = "PLYVANE_THREADS_SEED";

// What one copy may report in all: its LOG lines are bounded as a text file is.
constexpr qint64 kMostCopyReportBytes = MaxTextFileBytes;

// The mark's 128 bits as the seed of a keyed hash.
XXH64_hash_t ThreadsMarkKey(const QByteArray& mark) {
  // The mark's text is hashed, not the number it spells, so both processes must hold the same
  // characters, letter case included, to get matching hashes.
  return XXH3_64bits(mark.constData(), std::size_t(mark.size()));
}

// Both halves are padded with zeros to 16 digits, because TakeCopyReport accepts a hash only at
// exactly 32 characters.
QByteArray ThreadsHex128(const XXH128_hash_t& h) {
  return QByteArray::number(quint64(h.high64), 16).rightJustified(16, '0') +
         QByteArray::number(quint64(h.low64), 16).rightJustified(16, '0');
}

// One report: the mark, its kind and its fields, the texts in base 64 (a
// field holds no blank and no line break).
void WriteCopyReport(const TThreadsGiven& given, const char* kind, const QList<QByteArray>& fields) {
  QByteArray line = given.Mark + ' ' + kind;
  for (const QByteArray& f : fields) line += ' ' + f;
  line += '\n';
  // A whole line at once, from the drawing thread alone.
  std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
  // Flushed at once, so that a report does not wait in the output buffer while the other process
  // needs it.
  std::fflush(stdout);
}

// A text as a field: "-" and its UTF-8 bytes in base 64 (never empty).
QByteArray CopyReportText64(const QString& text) {
  // The "-" keeps an empty text visible as a field. An empty LOG text comes last on its line,
  // where trimming would drop it and leave 6 fields instead of 7.
  return '-' + text.toUtf8().toBase64();
}

// `ok` is only ever lowered here, so one check after several fields covers them all. "-YQ==" reads
// as "a"; a missing "-" or a bad base 64 character fails.
QString FromCopyReportText64(const QByteArray& field, bool& ok) {
  const auto decoded = QByteArray::fromBase64Encoding(field.mid(1), QByteArray::AbortOnBase64DecodingErrors);
  ok = ok && field.startsWith('-') && bool(decoded);
  return QString::fromUtf8(decoded.decoded);
}

void CopyReportsUnusable(TCopyReports& reports, const QString& why) {
  // The first reason stands; later ones do not replace it.
  if (reports.Unusable) return;
  reports.Unusable = true;
  reports.Why = why;
}

}  // namespace

TThreadsGiven NewThreadsGiven() {
  quint64 bits[2];
  QRandomGenerator::system()->fillRange(bits);
  TThreadsGiven given;
  // The padding keeps the mark at 32 digits even when a number starts with zeros.
  // ThreadsGivenToThisCopy refuses a mark of another length.
  given.Mark =
      QByteArray::number(bits[0], 16).rightJustified(16, '0') + QByteArray::number(bits[1], 16).rightJustified(16, '0');
  given.Seed = ProgramRandom().Seed();
  return given;
}

void SetThreadsGiven(QProcessEnvironment& env, const TThreadsGiven& given) {
  env.insert(QString::fromLatin1(kThreadsMarkVariable), QString::fromLatin1(given.Mark));
  env.insert(QString::fromLatin1(kThreadsSeedVariable), QString::number(given.Seed));
}

std::optional<TThreadsGiven> ThreadsGivenToThisCopy() {
  // A program this copy starts in its turn is no such copy.
  if (!IsPartBuildCopy()) return std::nullopt;
  const QByteArray mark = qgetenv(kThreadsMarkVariable);
  bool ok = false;
  const quint32 seed = qEnvironmentVariable(kThreadsSeedVariable).toUInt(&ok);
  // Mark and seed count only together: if either is absent or does not read, this process has
  // nothing to report to.
  if (mark.size() != 32 || !ok) return std::nullopt;
  return TThreadsGiven{mark, seed};
}

QByteArray CardPixelsHash(const QImage& picture, const QByteArray& mark) {
  const QImage rgb = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  THash128 hash(ThreadsMarkKey(mark));
  // The size goes in first, so that pictures with the same run of pixels but another shape, such
  // as 6 x 2 and 4 x 3, are fed to the hash differently.
  const qint32 size[2] = {rgb.width(), rgb.height()};
  hash.Add(size, sizeof size);
  // The pixels without their fourth byte, which a bitmap does not hold.
  std::vector<quint32> row(std::size_t(std::max(rgb.width(), 0)));
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    // 0xFF102030 is hashed as 0x00102030.
    for (int x = 0; x < rgb.width(); ++x) row[std::size_t(x)] = from[x] & 0xFFFFFFu;
    hash.Add(row.data(), row.size() * sizeof(quint32));
  }
  return ThreadsHex128(hash.Digest());
}

// An open or read failure gives an empty result, never the hash of the part read so far.
QByteArray FileBytesHash(const QString& file, const QByteArray& mark) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return QByteArray();
  THash128 hash(ThreadsMarkKey(mark));
  if (!hash.AddRest(in)) return QByteArray();
  return ThreadsHex128(hash.Digest());
}

void ReportRangeStart(const TThreadsGiven& given, int card, const TStateFingerprint& fingerprint) {
  // The fields go out without base 64, so the fingerprint's text must hold no blank.
  WriteCopyReport(given, "start", {QByteArray::number(card), fingerprint.Text().toLatin1()});
}

void ReportRangeEnd(const TThreadsGiven& given, int card, const TStateFingerprint& fingerprint) {
  WriteCopyReport(given, "end", {QByteArray::number(card), fingerprint.Text().toLatin1()});
}

void ReportLogWrite(const TThreadsGiven& given, const TLogWrite& write) {
  // Seven parts with the mark and the kind, in the order TakeCopyReport reads them; a change here
  // has to be made there too.
  WriteCopyReport(given, "log",
                  {QByteArray::number(write.Card), QByteArray::number(write.LineIndex), write.Delete ? "D" : "A",
                   CopyReportText64(write.File), CopyReportText64(write.Text)});
}

void ReportCardPixels(const TThreadsGiven& given, int card, const QImage& picture) {
  WriteCopyReport(given, "pixels", {QByteArray::number(card), CardPixelsHash(picture, given.Mark)});
}

void ReportFileWritten(const TThreadsGiven& given, const QString& file) {
  // When the file cannot be read its hash is empty, the trimmed line has 3 parts instead of 4, and
  // the receiver marks the copy's reports unusable.
  WriteCopyReport(given, "file", {CopyReportText64(file), FileBytesHash(file, given.Mark)});
}

// A report that reads in full is stored and returns from its own branch. An unknown kind, a wrong
// number of fields or an unreadable value falls through to the end and makes the copy unusable.
void TakeCopyReport(const QByteArray& line, const QByteArray& mark, TCopyReports& reports) {
  if (!line.startsWith(mark + ' ')) return;
  // Only marked lines count towards the limit, and they count before they are read, so malformed
  // ones are included.
  reports.Bytes += line.size();
  if (reports.Bytes > kMostCopyReportBytes) {
    CopyReportsUnusable(reports, QStringLiteral("it reported more than a copy may"));
    return;
  }
  // Trimming takes off the line ending, which would otherwise stay on the last field and spoil its
  // length check.
  const QList<QByteArray> f = line.trimmed().split(' ');
  const QByteArray kind = f.value(1);
  bool ok = true;
  // Clears the shared `ok` when a field is no integer, so the fields can be read in a row and
  // checked once.
  const auto number = [&ok](const QByteArray& field) {
    bool read = false;
    const int n = field.toInt(&read);
    ok = ok && read;
    return n;
  };
  if ((kind == "start" || kind == "end") && f.size() == 4) {
    const int card = number(f[2]);
    const auto fingerprint = TStateFingerprint::FromText(QString::fromLatin1(f[3]));
    // Card and fingerprint are stored together or not at all.
    if (ok && fingerprint) {
      (kind == "start" ? reports.Start : reports.End) = fingerprint;
      (kind == "start" ? reports.StartCard : reports.EndCard) = card;
      return;
    }
  } else if (kind == "log" && f.size() == 7 && (f[4] == "D" || f[4] == "A")) {
    TLogWrite write;
    write.Card = number(f[2]);
    write.LineIndex = number(f[3]);
    write.Delete = f[4] == "D";
    write.File = FromCopyReportText64(f[5], ok);
    write.Text = FromCopyReportText64(f[6], ok);
    if (ok) {
      reports.Logs << write;
      return;
    }
  } else if (kind == "pixels" && f.size() == 4) {
    const int card = number(f[2]);
    if (ok && f[3].size() == 32) {
      // A second report for the same card replaces the first.
      reports.Pixels.insert(card, f[3]);
      return;
    }
  } else if (kind == "file" && f.size() == 4) {
    const QString file = FromCopyReportText64(f[2], ok);
    if (ok && f[3].size() == 32) {
      reports.Files.insert(file, f[3]);
      return;
    }
  }
  CopyReportsUnusable(reports, QStringLiteral("a report of it did not read"));
}
