// The map page of Tarnivo. The program runs the functions below in this window (their names and
// arguments are the program's contract) and reads back the value of input#result. Texts coming
// from the program are always inserted as text, never as markup.
'use strict';

var map = L.map('map', { zoomControl: true, attributionControl: true }).setView([46.6, 2.4], 6);
var tileLayer = null;
var tours = {};      // n -> { points, items, group, line }
var itiTours = {};   // n -> { points, line }
var noPlanned = [];  // unplanned-step items, drawn by noPlannedGroup
var noPlannedGroup = null;
var aloneMarker = null;
var poiLayers = [];  // type 0..9 -> markers
var clientMarkers = [];
var creation = null; // null, 'poi' or 'express'
var creationMarkers = [];
var creationPoints = [];

for (var t = 0; t < 10; t++) poiLayers.push([]);

function resultInput() { return document.getElementById('result'); }

function textElement(text) {
  var div = document.createElement('div');
  div.className = 'popup-text';
  div.textContent = String(text);
  return div;
}

function iconWith(className, label, color) {
  var el = document.createElement('div');
  el.className = className;
  if (label !== undefined && label !== null) el.textContent = String(label);
  if (color) el.style.background = color;
  return L.divIcon({ html: el, className: '', iconSize: [20, 20], iconAnchor: [10, 10], popupAnchor: [0, -10] });
}

function textMarker(lat, lon, icon, text) {
  var m = L.marker([Number(lat), Number(lon)], { icon: icon });
  if (text !== undefined && text !== null && String(text) !== '') m.bindPopup(textElement(text));
  return m.addTo(map);
}

function removeAll(layers) {
  for (var i = 0; i < layers.length; i++) map.removeLayer(layers[i]);
  layers.length = 0;
}

// ---- Numbered markers drawn on one canvas ----
// Thousands of steps as page elements make a drawing slow: the steps of a tour (and the unplanned
// ones) are one layer painted on a canvas above the lines, and a popup is made only when a marker
// is clicked.
var kMarkerRadius = 10;
map.createPane('stepPane').style.zIndex = 450;
var stepCanvas = L.canvas({ pane: 'stepPane' });
// The tours' and itineraries' lines, under the markers; they take no click.
var lineCanvas = L.canvas();

// A circle or square of the half-size around p; reversed, it cuts a hole in the one around it
// (the fill's nonzero rule).
function circlePath(ctx, p, half, reversed) {
  ctx.moveTo(p.x + half, p.y);
  if (reversed) ctx.arc(p.x, p.y, half, 2 * Math.PI, 0, true);
  else ctx.arc(p.x, p.y, half, 0, 2 * Math.PI);
}
function squarePath(ctx, p, half, reversed) {
  var x0 = p.x - half, y0 = p.y - half, x1 = p.x + half, y1 = p.y + half;
  ctx.moveTo(x0, y0);
  if (reversed) {
    ctx.lineTo(x0, y1);
    ctx.lineTo(x1, y1);
    ctx.lineTo(x1, y0);
  } else {
    ctx.lineTo(x1, y0);
    ctx.lineTo(x1, y1);
    ctx.lineTo(x0, y1);
  }
  ctx.closePath();
}

var MarkerGroup = L.Path.extend({
  options: { renderer: stepCanvas, interactive: true, stroke: false, fill: false },

  // items: { latlng, label, kind ('step', 'depot' or 'unplanned'), text }, shared with the caller.
  initialize: function (items, color) {
    this._items = items;
    this._color = String(color || '#555');
    this._points = [];
    this._hit = -1;
    this.on('click', this._openPopup, this);
  },
  count: function () { return this._items.length; },

  _project: function () {
    var items = this._items, pts = this._points = new Array(items.length);
    var minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
    for (var i = 0; i < items.length; i++) {
      var p = pts[i] = this._map.latLngToLayerPoint(items[i].latlng);
      if (p.x < minX) minX = p.x;
      if (p.x > maxX) maxX = p.x;
      if (p.y < minY) minY = p.y;
      if (p.y > maxY) maxY = p.y;
    }
    var r = kMarkerRadius + 2;
    this._pxBounds = items.length ? L.bounds([minX - r, minY - r], [maxX + r, maxY + r]) : undefined;
  },
  _update: function () { if (this._map) this._updatePath(); },
  _updatePath: function () {
    var renderer = this._renderer;
    // The items are shared with the caller, who may have emptied or refilled them since the
    // last projection (a view change repaints before the group is projected again).
    if (this._map && this._points.length !== this._items.length) this._project();
    if (!renderer._drawing || !this._pxBounds) return;
    var ctx = renderer._ctx, view = renderer._bounds, pts = this._points, items = this._items;
    var r = kMarkerRadius, minX = view.min.x - r, minY = view.min.y - r, maxX = view.max.x + r, maxY = view.max.y + r;
    var shown = [];
    for (var i = 0; i < pts.length; i++) {
      var p = pts[i];
      if (p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY) shown.push(i);
    }
    if (!shown.length) return;
    ctx.save();
    ctx.globalAlpha = 1;
    // Per kind the fills of its markers, then their white outlines over them (a ring 2 px wide).
    // Each in a path of its own: the canvas paints a path of one marker far faster than one of
    // many, and a ring faster filled than stroked.
    var kinds = [['step', this._color, circlePath], ['unplanned', '#888', circlePath], ['depot', '#222', squarePath]];
    for (var k = 0; k < kinds.length; k++) {
      var kind = kinds[k][0], shape = kinds[k][2], ofKind = [];
      for (var j = 0; j < shown.length; j++) if (items[shown[j]].kind === kind) ofKind.push(pts[shown[j]]);
      if (!ofKind.length) continue;
      ctx.fillStyle = kinds[k][1];
      for (j = 0; j < ofKind.length; j++) {
        ctx.beginPath();
        shape(ctx, ofKind[j], r - 1, false);
        ctx.fill();
      }
      ctx.fillStyle = '#fff';
      for (j = 0; j < ofKind.length; j++) {
        ctx.beginPath();
        shape(ctx, ofKind[j], r, false);
        shape(ctx, ofKind[j], r - 2, true);
        ctx.fill();
      }
    }
    ctx.fillStyle = '#fff';
    ctx.font = 'bold 10px "DejaVu Sans", sans-serif';
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    for (var m = 0; m < shown.length; m++) ctx.fillText(items[shown[m]].label, pts[shown[m]].x, pts[shown[m]].y + 0.5);
    ctx.restore();
  },
  // The topmost marker with a text under the point; remembered for the click.
  _containsPoint: function (p) {
    var pts = this._points, items = this._items;
    for (var i = Math.min(pts.length, items.length) - 1; i >= 0; i--) {
      if (items[i].text && p.distanceTo(pts[i]) <= kMarkerRadius + 1) {
        this._hit = i;
        return true;
      }
    }
    this._hit = -1;
    return false;
  },
  _openPopup: function () {
    var it = this._items[this._hit];
    if (!it) return;
    L.popup({ offset: [0, -kMarkerRadius + 4], minWidth: 180 }).setLatLng(it.latlng).setContent(textElement(it.text)).openOn(this._map);
  }
});

function markerItem(lat, lon, label, kind, text) {
  var t = text === undefined || text === null ? '' : String(text);
  return { latlng: L.latLng(Number(lat), Number(lon)), label: String(label), kind: kind, text: t };
}

// A drawing script changes the tours and asks for fittings statement by statement: the groups
// whose items changed are projected again and the view is fitted once, when the script has run.
// A drawing sent in several scripts is held from its first part to its last and laid out once:
// laid out after each part, every part would paint again all that the parts before it drew.
var settle = { scheduled: false, held: false, fit: null, dirty: [], added: [] };
function scheduleSettle() {
  if (settle.scheduled) return;
  settle.scheduled = true;
  Promise.resolve().then(settleView);
}
// Added to the map when the script has run; removing it before leaves it out.
function addLater(layer) {
  layer.pending = true;
  settle.added.push(layer);
  scheduleSettle();
  return layer;
}
function dropLayer(layer) {
  layer.pending = false;
  map.removeLayer(layer);
}
function markDirty(group) {
  if (settle.dirty.indexOf(group) < 0) settle.dirty.push(group);
  scheduleSettle();
}
function HoldLayout() { settle.held = true; }
function ReleaseLayout() {
  settle.held = false;
  settleView();
}
function settleView() {
  settle.scheduled = false;
  if (settle.held) return;
  var dirty = settle.dirty, fit = settle.fit, added = settle.added;
  settle.dirty = [];
  settle.fit = null;
  settle.added = [];
  // The changed groups are projected before the view moves: a move repaints them at once.
  for (var d = 0; d < dirty.length; d++) if (dirty[d]._map) dirty[d]._project();
  // The view first, then the new layers: each is laid out once, in the final view.
  if (fit) fitNow(fit);
  for (var i = 0; i < added.length; i++) if (added[i].pending) { added[i].pending = false; map.addLayer(added[i]); }
  for (var j = 0; j < dirty.length; j++) if (map.hasLayer(dirty[j])) dirty[j].redraw();
  // Painted now rather than at the next frame: the drawing is done when the script's work is.
  [lineCanvas, stepCanvas].forEach(function (c) {
    if (!c._map || !c._redrawRequest) return;
    L.Util.cancelAnimFrame(c._redrawRequest);
    c._redraw();
  });
}

// Fits the view to positions once the script has run (the last fitting asked wins).
function fitPoints(points) {
  if (!points.length) return;
  settle.fit = points;
  scheduleSettle();
}
// A map without size yet (hidden) takes the first position.
function fitNow(points) {
  map.invalidateSize(false);
  var size = map.getSize();
  if (points.length === 1 || size.x === 0 || size.y === 0) {
    map.setView(points[0], Math.max(map.getZoom(), 12), { animate: false });
    return;
  }
  // No animation: the view is the final one when the drawing is done.
  map.fitBounds(L.latLngBounds(points), { padding: [20, 20], maxZoom: 16, animate: false });
}

function showStatus(text) {
  var s = document.getElementById('status');
  s.textContent = String(text);
  s.hidden = false;
  window.clearTimeout(showStatus.timer);
  showStatus.timer = window.setTimeout(function () { s.hidden = true; }, 6000);
}

// ---- Settings given by the program ----
function setTileUrl(url) {
  if (tileLayer) { map.removeLayer(tileLayer); tileLayer = null; }
  if (!url) return;
  tileLayer = L.tileLayer(String(url), { maxZoom: 19, attribution: '\u00a9 OpenStreetMap' }).addTo(map);
}
var geocodeUrl = '';
function setGeocodeUrl(url) { geocodeUrl = String(url || ''); }
// The address search's status texts, each followed by the address: French until the program
// gives them in the user's language.
var statusTexts = { unconfigured: 'Recherche d\u2019adresse non configurée :', searching: 'Recherche :',
                    notFound: 'Adresse introuvable :' };
function setStatusTexts(unconfigured, searching, notFound) {
  statusTexts = { unconfigured: String(unconfigured), searching: String(searching), notFound: String(notFound) };
}

// ---- View ----
function setZoom(z) { map.setZoom(Number(z)); }
function SetMarkerAlone(lat, lon) {
  if (aloneMarker) map.removeLayer(aloneMarker);
  aloneMarker = textMarker(lat, lon, iconWith('alone-icon'), '');
  map.invalidateSize(false);
  map.setView([Number(lat), Number(lon)], map.getZoom());
}

// ---- Tours ----
function clearTour(tour) {
  if (!tour) return;
  if (tour.group) dropLayer(tour.group);
  if (tour.line) dropLayer(tour.line);
}
// Every drawing of the tours begins here; the console counts them (one per command).
var drawings = 0;
function ClearAllTours() {
  console.info("drawing " + (++drawings));
  for (var n in tours) clearTour(tours[n]);
  tours = {};
}
function ClearMarkers() {
  noPlanned.length = 0;
  if (noPlannedGroup) markDirty(noPlannedGroup);
  if (aloneMarker) { map.removeLayer(aloneMarker); aloneMarker = null; }
}
function NewTour(n) {
  clearTour(tours[n]);
  tours[n] = { points: [], items: [], group: null, line: null };
}
function tourOf(n) { if (!tours[n]) NewTour(n); return tours[n]; }
function InsertPointIntoTour(n, lat, lon) { tourOf(n).points.push([Number(lat), Number(lon)]); }
function InsertStepIntoTour(n, order, lat, lon, text) {
  var tour = tourOf(n);
  tour.points.push([Number(lat), Number(lon)]);
  tour.items.push(markerItem(lat, lon, order, 'step', text));
}
function InsertBackHomeIntoTour(n, lat, lon, text) {
  var tour = tourOf(n);
  tour.points.push([Number(lat), Number(lon)]);
  tour.items.push(markerItem(lat, lon, 'D', 'depot', text));
}
function InsertStepNoPlanned(lat, lon, text) {
  noPlanned.push(markerItem(lat, lon, '?', 'unplanned', text));
  if (!noPlannedGroup) noPlannedGroup = new MarkerGroup(noPlanned).addTo(map);
  markDirty(noPlannedGroup);
}
// The tour's line and its markers, as one layer each.
function DrawTour(n, color, weight) {
  var tour = tourOf(n);
  clearTour(tour);
  tour.line = addLater(L.polyline(tour.points, {
    renderer: lineCanvas, interactive: false, color: String(color), weight: Number(weight) + 1, opacity: 0.85
  }));
  tour.group = addLater(new MarkerGroup(tour.items, color));
}
function CenterTour(n) { if (tours[n]) fitPoints(tours[n].points); }
function CenterTours() {
  // Appended in place: a concatenation per tour copies all the points before it each time.
  var all = [];
  for (var n in tours) {
    var points = tours[n].points;
    for (var i = 0; i < points.length; i++) all.push(points[i]);
  }
  fitPoints(all);
}
function CenterNoPlanned() {
  fitPoints(noPlanned.map(function (it) { return it.latlng; }));
}

// ---- Itineraries ----
function ClearAllITITours() {
  for (var n in itiTours) if (itiTours[n].line) map.removeLayer(itiTours[n].line);
  itiTours = {};
}
function NewITITour(n) {
  if (itiTours[n] && itiTours[n].line) map.removeLayer(itiTours[n].line);
  itiTours[n] = { points: [], line: null };
}
function InsertPointIntoITITour(n, lat, lon) {
  if (!itiTours[n]) NewITITour(n);
  itiTours[n].points.push([Number(lat), Number(lon)]);
}
function DrawITITour(n, color, weight) {
  if (!itiTours[n]) NewITITour(n);
  var iti = itiTours[n];
  if (iti.line) map.removeLayer(iti.line);
  iti.line = L.polyline(iti.points, {
    renderer: lineCanvas, interactive: false, color: String(color), weight: Number(weight), opacity: 0.45
  }).addTo(map);
}

// ---- Points of interest and clients ----
function AddPOI(type, lat, lon, text) {
  var t = Math.max(0, Math.min(9, Number(type) | 0));
  poiLayers[t].push(textMarker(lat, lon, iconWith('poi-icon poi-' + t, t + 1), text));
}
function ClearPois(type) {
  var t = Number(type) | 0;
  if (t >= 0 && t < 10) removeAll(poiLayers[t]);
}
function AddClient(lat, lon, text) {
  // On the markers' canvas, which takes the clicks above the lines.
  var m = L.circleMarker([Number(lat), Number(lon)], {
    renderer: stepCanvas, radius: 6, color: '#fff', weight: 2, fillColor: '#1a7f37', fillOpacity: 1
  });
  if (String(text) !== '') m.bindPopup(textElement(text));
  clientMarkers.push(m.addTo(map));
}
function ClearClients() { removeAll(clientMarkers); }

// ---- Creation by clicks ----
// The program hears each answer through its web channel (Qt's qwebchannel.js, beside this
// script), when the page has one: the map window's has none.
var answers = null;
if (window.qt && window.QWebChannel && qt.webChannelTransport) {
  new QWebChannel(qt.webChannelTransport, function (channel) {
    answers = channel.objects.answers;
    tellAnswer();
  });
}
function setResult(value) {
  resultInput().value = value;
  tellAnswer();
}
function tellAnswer() { if (answers) answers.answer(resultInput().value); }
function writeResult() {
  setResult(creationPoints.map(function (p) {
    return Math.round(p.lat * 100000) + ';' + Math.round(p.lng * 100000) + '/';
  }).join(''));
}
function beginCreation(mode) {
  removeAll(creationMarkers);
  creationPoints = [];
  setResult('');
  creation = mode;
  document.getElementById('map').classList.add('creating');
}
function endCreation() {
  creation = null;
  removeAll(creationMarkers);
  document.getElementById('map').classList.remove('creating');
}
function clearCreationMode() {
  endCreation();
  creationPoints = [];
  setResult('');
}
function startPOICreationMode() { beginCreation('poi'); }
function closePOICreationMode() { clearCreationMode(); }
function startCreationMode() { beginCreation('express'); }
function dropLastPointCreation() {
  if (!creationPoints.length) return;
  creationPoints.pop();
  map.removeLayer(creationMarkers.pop());
  writeResult();
}
// The clicked points stay readable after the mode ends.
function closeCreationMode() { endCreation(); }

function creationClick(latlng) {
  if (!creation) return;
  if (creation === 'poi' && creationPoints.length > 0) return;  // one click places the point
  var p = L.latLng(latlng.lat, L.Util.wrapNum(latlng.lng, [-180, 180], true));
  creationPoints.push(p);
  creationMarkers.push(textMarker(p.lat, p.lng, iconWith('pick-icon'), ''));
  writeResult();
}
map.on('click', function (e) { creationClick(e.latlng); });

// ---- Address search ----
function codeAddress(text) {
  var q = String(text);
  if (!geocodeUrl) { showStatus(statusTexts.unconfigured + ' ' + q); return; }
  showStatus(statusTexts.searching + ' ' + q);
  fetch(geocodeUrl.split('{q}').join(encodeURIComponent(q)))
    .then(function (r) { if (!r.ok) throw new Error(r.status); return r.json(); })
    .then(function (found) {
      if (!Array.isArray(found) || !found.length) { showStatus(statusTexts.notFound + ' ' + q); return; }
      var lat = Number(found[0].lat), lon = Number(found[0].lon);
      if (!isFinite(lat) || !isFinite(lon)) { showStatus(statusTexts.notFound + ' ' + q); return; }
      SetMarkerAlone(lat, lon);
      aloneMarker.bindPopup(textElement(found[0].display_name || q)).openPopup();
      map.setView([lat, lon], 16);
      showStatus(found[0].display_name || q);
    })
    .catch(function () { showStatus(statusTexts.notFound + ' ' + q); });
}

// ---- What tests and the program read back ----
function tarnivoMapState() {
  var lines = 0, markers = 0;
  map.eachLayer(function (l) {
    if (l instanceof MarkerGroup) markers += l.count();
    else if (l instanceof L.Polyline) lines++;
    else if (l instanceof L.Marker || l instanceof L.CircleMarker) markers++;
  });
  return { polylines: lines, markers: markers, ready: true };
}
