#pragma once

class ComposerViewModel;
class QMimeData;

// The composer views' one way to the view model's photo intake: picking, pasting, dropping and
// removing the photo all go through here.
class ComposerPhotoActions
{
public:
    explicit ComposerPhotoActions(ComposerViewModel &model);

    void pickPhoto();
    // True when a photo was attached.
    bool pastePhotoFromClipboard();
    // True when the drop is accepted (its content may still fail to load later).
    bool handleDroppedProviders(const QMimeData *providers);
    void removePhoto();

private:
    ComposerViewModel &m_model;
};
