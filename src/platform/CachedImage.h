#pragma once

#include <QImage>
#include <QString>

// An image kept between starts in the user's cache folder ($XDG_CACHE_HOME/Tolvane/TolvaneMac),
// under a file name and a key that says what it shows: a load with another key finds nothing. Only
// for what can be made again, since a cache may be cleared at any time; a missing, foreign or
// broken file reads as nothing. Loads and stores may run on any thread. The file holds the pixels
// as they are (premultiplied ARGB): reading one asks no image decoder, and so loads no image
// format plugin either.
class CachedImage
{
public:
    static constexpr qint64 kMaximumBytes = qint64{4} * 1024 * 1024;

    // `fileName` in the cache folder; `folder` elsewhere for tests.
    explicit CachedImage(const QString &fileName, const QString &folder = {});

    QImage load(const QString &key) const;
    // Replaces the file (through a temporary one); a failure is only logged.
    void store(const QString &key, const QImage &image) const;
    QString path() const { return m_path; }

private:
    QString m_path;
};
