#include "services/DraftStore.h"

#include "models/PrettyJsonWriter.h"
#include "platform/AtomicFile.h"
#include "services/ConsoleLog.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kDraftFile = QStringLiteral("draft.json");
const QString kPhotoFile = QStringLiteral("draft_photo.jpg");
} // namespace

DraftStore::DraftStore(DirectoryProvider directory)
    : m_directory(directory ? std::move(directory) : DirectoryProvider(&AtomicFile::storageDirectory))
{
}

QString DraftStore::filePath(const QString &name) const
{
    return QDir(m_directory()).filePath(name);
}

QByteArray DraftStore::encode(const MomentDraft &draft, QString *error)
{
    auto object = draft.toJson(DateForm::Iso);
    if (!object) {
        if (error)
            *error = object.error().description();
        return {};
    }
    return PrettyJsonWriter::write(*object);
}

std::optional<LoadedDraft> DraftStore::load() const
{
    const QString draftPath = filePath(kDraftFile);
    if (!QFileInfo::exists(draftPath))
        return std::nullopt;
    const auto bytes = AtomicFile::read(draftPath);
    if (!bytes)
        return std::nullopt;
    const auto document = JsonForms::parseDocument(*bytes);
    if (!document)
        return std::nullopt;
    auto draft = MomentDraft::fromJson(*document, DateForm::Iso);
    if (!draft)
        return std::nullopt;

    LoadedDraft loaded{*draft, std::nullopt, std::nullopt};
    if (!draft->photoMetadata)
        return loaded;
    const auto photo = AtomicFile::read(filePath(kPhotoFile));
    if (!photo)
        return loaded;
    QImage image;
    if (!image.loadFromData(*photo))
        return loaded;
    loaded.photoData = *photo;
    loaded.previewImage = image;
    return loaded;
}

void DraftStore::save(const MomentDraft &draft, const std::optional<QByteArray> &photoData)
{
    if (draft.isEmpty()) {
        clear();
        return;
    }
    QString error;
    const QByteArray bytes = encode(draft, &error);
    if (bytes.isEmpty()) {
        ConsoleLog::line(QStringLiteral("⚠️ 草稿保存失败：") + error);
        return;
    }
    if (auto written = AtomicFile::write(filePath(kDraftFile), bytes); !written) {
        ConsoleLog::line(QStringLiteral("⚠️ 草稿保存失败：") + written.error());
        return;
    }
    const QString photoPath = filePath(kPhotoFile);
    if (photoData) {
        if (auto written = AtomicFile::write(photoPath, *photoData); !written)
            ConsoleLog::line(QStringLiteral("⚠️ 草稿保存失败：") + written.error());
    } else if (QFileInfo::exists(photoPath)) {
        AtomicFile::remove(photoPath);
    }
}

void DraftStore::clear()
{
    AtomicFile::remove(filePath(kDraftFile));
    AtomicFile::remove(filePath(kPhotoFile));
}
