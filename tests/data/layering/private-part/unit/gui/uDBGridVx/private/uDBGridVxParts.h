#pragma once
// A part header of the grid: its own source files share it.
