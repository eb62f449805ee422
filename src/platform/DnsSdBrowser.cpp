#include "platform/DnsSdBrowser.h"

DnsSdBrowser::~DnsSdBrowser() = default;
