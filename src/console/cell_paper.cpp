/*
 * Starts from the plane's majority colour and lets a filled cell replace the paper, not the
 * halves.
 */
#include "console/cell_paper.h"

namespace kelvora::console {

CellPaper cellPaper(const Screen& screen, int row, int col) {
  const CellPlane plane = screen.cellPlane(row, col);
  CellPaper out{plane.whole, plane.upper, plane.lower};
  const CellLook look = screen.look(row, col);
  if (look.filled) out.paper = look.fillColour;
  return out;
}

}  // namespace kelvora::console
