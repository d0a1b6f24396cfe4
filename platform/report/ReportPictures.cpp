#include "ReportPictures.h"

#include "core/PosixFile.h"
#include "core/Seam.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <algorithm>
#include <climits>

namespace {

constexpr qint64 kDefaultLimit = qint64(256) << 20;
struct LimitSlot : Seam<qint64, LimitSlot> {
    static qint64 initial() { return kDefaultLimit; }
};

// What a decoded picture takes, counted as four bytes a pixel whatever its format.
qint64 pictureBytes(const QSize& size)
{
    return size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
}

// Decodes the bytes of a picture; its size is read from the header first, so that a picture
// beyond the budget is refused before any memory is taken for it.
QImage decode(const QByteArray& bytes, ReportPictureBudget& budget)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (pictureBytes(reader.size()) > budget.remaining())
        budget.exceeded();
    // A reader that cannot tell the size beforehand is held to the budget by its own limit.
    reader.setAllocationLimit(int(std::clamp<qint64>((budget.remaining() >> 20) + 1, 1, INT_MAX)));
    return reader.read();
}

// Decoded pictures by their source, so that the logo and a template's embedded pictures are
// decoded once rather than on every preparation. A linked file is read again when its time
// or size changes. The cache holds a few pictures and no more bytes than one report may.
class PictureCache {
public:
    const QImage* file(const QString& path, const RegularFileStamp& stamp) const
    {
        const auto it = m_files.constFind(path);
        return it != m_files.cend() && it->stamp == stamp ? &it->image : nullptr;
    }
    const QImage* data(const QByteArray& bytes) const
    {
        const auto it = m_data.constFind(bytes);
        return it != m_data.cend() ? &*it : nullptr;
    }
    void addFile(const QString& path, const RegularFileStamp& stamp, const QImage& image)
    {
        makeRoom(image);
        m_files.insert(path, {stamp, image});
    }
    void addData(const QByteArray& bytes, const QImage& image)
    {
        makeRoom(image);
        m_data.insert(bytes, image);
    }

private:
    struct FileEntry {
        RegularFileStamp stamp;
        QImage image;
    };
    void makeRoom(const QImage& image)
    {
        m_bytes += pictureBytes(image.size());
        if (m_files.size() + m_data.size() >= 32 || m_bytes > ReportPictureBudget::limit()) {
            m_files.clear();
            m_data.clear();
            m_bytes = pictureBytes(image.size());
        }
    }
    QHash<QString, FileEntry> m_files;
    QHash<QByteArray, QImage> m_data;
    qint64 m_bytes = 0;
};

PictureCache& cache()
{
    static PictureCache instance;
    return instance;
}

QImage readFile(const QString& path, ReportPictureBudget& budget)
{
    RegularFileStamp stamp;
    const UniqueFd fd = OpenRegularFileForReading(path, &stamp);
    if (!fd.isValid())
        return {};
    if (const QImage* cached = cache().file(path, stamp))
        return *cached;
    // A picture file is no smaller than a fraction of what it decodes to; one larger than the
    // whole budget is not read at all.
    if (stamp.size > budget.remaining())
        budget.exceeded();
    QByteArray bytes;
    if (!ReadAllFromFd(fd.get(), budget.remaining(), bytes))
        return {};
    const QImage image = decode(bytes, budget);
    cache().addFile(path, stamp, image);
    return image;
}

QImage readData(const QByteArray& data, ReportPictureBudget& budget)
{
    if (const QImage* cached = cache().data(data))
        return *cached;
    const QImage image = decode(data, budget);
    cache().addData(data, image);
    return image;
}

} // namespace

void ReportPictureBudget::reset(const QString& templateFile)
{
    m_templateFile = templateFile;
    m_used = 0;
    m_counted.clear();
}

void ReportPictureBudget::take(const QSize& size, qint64 imageKey)
{
    if (imageKey != 0 && m_counted.contains(imageKey))
        return;
    const qint64 bytes = pictureBytes(size);
    if (bytes > remaining())
        exceeded();
    m_used += bytes;
    if (imageKey != 0)
        m_counted.insert(imageKey);
}

void ReportPictureBudget::exceeded() const
{
    throw EReportPictureError(
        QStringLiteral("The pictures of the report template \"%1\" need more than %2 MB of memory. Use fewer "
                       "or smaller pictures in the template.")
            .arg(QDir::toNativeSeparators(m_templateFile))
            .arg(limit() >> 20));
}

qint64 ReportPictureBudget::limit()
{
    return LimitSlot::current();
}

qint64 ReportPictureBudget::setLimit(qint64 bytes)
{
    return LimitSlot::install(bytes > 0 ? bytes : kDefaultLimit);
}

QString ResolvePictureLink(const QString& fileLink, const QString& templateFile)
{
    if (templateFile.isEmpty() || !QFileInfo(fileLink).isRelative())
        return fileLink;
    return QFileInfo(templateFile).absoluteDir().filePath(fileLink);
}

QImage ReadReportPicture(
    const QString& fileLink, const QByteArray& data, const QString& templateFile, ReportPictureBudget& budget)
{
    QImage image;
    if (!fileLink.isEmpty())
        image = readFile(QFileInfo(ResolvePictureLink(fileLink, templateFile)).absoluteFilePath(), budget);
    else if (!data.isEmpty())
        image = readData(data, budget);
    if (!image.isNull())
        budget.take(image.size(), image.cacheKey());
    return image;
}
