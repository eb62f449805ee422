#pragma once

// Assigns and notifies only when the value differs; true when it did.
template <typename Owner, typename T, typename Signal>
bool assignAndNotify(Owner *owner, T &field, const T &value, Signal signal)
{
    if (field == value)
        return false;
    field = value;
    Q_EMIT(owner->*signal)();
    return true;
}
