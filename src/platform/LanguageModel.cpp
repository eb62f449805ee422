#include "platform/LanguageModel.h"

// Out of line so the vtable lives in one object file.
LanguageModel::~LanguageModel() = default;
