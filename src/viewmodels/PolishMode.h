#pragma once

// Which version the composer shows: the user's own text or the model's rewrite.
enum class PolishMode { Original, Polished };
