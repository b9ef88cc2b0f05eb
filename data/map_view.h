#pragma once
// The separate map window as the data module reaches it (the design's TdmData.CartoGMV3). The
// main window owns the window, implements this interface and installs it in CartoGMV3; the data
// module neither creates nor frees it. The implementation makes its Qt window on first use.

namespace tarnivo {

class TMapView {
public:
  virtual ~TMapView() = default;
  // Shows the window (creating it the first time, its map page loading) and keeps it above the
  // other windows.
  virtual void Show() = 0;
  // Once the map page is loaded, sets the zoom and leaves one marker at the position, the map
  // centred on it. A statement the page refuses is passed over.
  virtual void CenterLL(double dLati, double dLongi, int zoom) = 0;
};

}  // namespace tarnivo
