#include "views/ComposerPhotoActions.h"

#include "viewmodels/ComposerViewModel.h"

#include <QMimeData>

// ---- PHOTO INTAKE BRIDGE (temporary) ---------------------------------------------------------
// The view model's photo operations are being added on another branch. Each call below goes to
// the operation of that name as soon as the view model declares it, and to a stand-in that does
// nothing until then. A declared operation with another signature fails to compile here rather
// than falling back. Once the view model has all four, the stand-ins (the else branches) and the
// templates can go and the four methods become one-line calls.
namespace {

template <typename Model> void pickPhotoOn([[maybe_unused]] Model &model)
{
    if constexpr (requires { &Model::pickPhoto; })
        model.pickPhoto();
}

template <typename Model> bool pastePhotoFromClipboardOn([[maybe_unused]] Model &model)
{
    if constexpr (requires { &Model::pastePhotoFromClipboard; })
        return model.pastePhotoFromClipboard();
    else
        return false;
}

template <typename Model>
bool handleDroppedProvidersOn([[maybe_unused]] Model &model, [[maybe_unused]] const QMimeData *providers)
{
    if constexpr (requires { &Model::handleDroppedProviders; })
        return model.handleDroppedProviders(providers);
    else
        return false;
}

template <typename Model> void removePhotoOn([[maybe_unused]] Model &model)
{
    if constexpr (requires { &Model::removePhoto; })
        model.removePhoto();
}

} // namespace
// ---- END PHOTO INTAKE BRIDGE -----------------------------------------------------------------

ComposerPhotoActions::ComposerPhotoActions(ComposerViewModel &model)
    : m_model(model)
{}

void ComposerPhotoActions::pickPhoto()
{
    pickPhotoOn(m_model);
}

bool ComposerPhotoActions::pastePhotoFromClipboard()
{
    return pastePhotoFromClipboardOn(m_model);
}

bool ComposerPhotoActions::handleDroppedProviders(const QMimeData *providers)
{
    return handleDroppedProvidersOn(m_model, providers);
}

void ComposerPhotoActions::removePhoto()
{
    removePhotoOn(m_model);
}
