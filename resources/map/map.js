// The map page of Tarnivo. The program runs the functions below in this window (their names and
// arguments are the program's contract) and reads back the value of input#result. Texts coming
// from the program are always inserted as text, never as markup.
'use strict';

var map = L.map('map', { zoomControl: true, attributionControl: true }).setView([46.6, 2.4], 6);
var tileLayer = null;
var tours = {};      // n -> { points, markers, line }
var itiTours = {};   // n -> { points, line }
var noPlanned = [];  // unplanned-step markers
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

// Fits the view to positions; a map without size yet (hidden) takes the first one.
function fitPoints(points) {
  if (!points.length) return;
  map.invalidateSize(false);
  var size = map.getSize();
  if (points.length === 1 || size.x === 0 || size.y === 0) {
    map.setView(points[0], Math.max(map.getZoom(), 12));
    return;
  }
  map.fitBounds(L.latLngBounds(points), { padding: [20, 20], maxZoom: 16 });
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
  removeAll(tour.markers);
  if (tour.line) map.removeLayer(tour.line);
}
function ClearAllTours() {
  for (var n in tours) clearTour(tours[n]);
  tours = {};
}
function ClearMarkers() {
  removeAll(noPlanned);
  if (aloneMarker) { map.removeLayer(aloneMarker); aloneMarker = null; }
}
function NewTour(n) {
  clearTour(tours[n]);
  tours[n] = { points: [], markers: [], line: null };
}
function tourOf(n) { if (!tours[n]) NewTour(n); return tours[n]; }
function InsertPointIntoTour(n, lat, lon) { tourOf(n).points.push([Number(lat), Number(lon)]); }
function InsertStepIntoTour(n, order, lat, lon, text) {
  var tour = tourOf(n);
  tour.points.push([Number(lat), Number(lon)]);
  tour.markers.push(textMarker(lat, lon, iconWith('step-icon', order), text));
}
function InsertBackHomeIntoTour(n, lat, lon, text) {
  var tour = tourOf(n);
  tour.points.push([Number(lat), Number(lon)]);
  tour.markers.push(textMarker(lat, lon, iconWith('depot-icon', 'D'), text));
}
function InsertStepNoPlanned(lat, lon, text) {
  noPlanned.push(textMarker(lat, lon, iconWith('step-icon', '?', '#888'), text));
}
function DrawTour(n, color, weight) {
  var tour = tourOf(n);
  if (tour.line) map.removeLayer(tour.line);
  tour.line = L.polyline(tour.points, { color: String(color), weight: Number(weight) + 1, opacity: 0.85 }).addTo(map);
  for (var i = 0; i < tour.markers.length; i++) {
    var el = tour.markers[i].getElement();
    var inner = el && el.firstChild;
    if (inner && inner.className === 'step-icon') inner.style.background = String(color);
  }
}
function CenterTour(n) { if (tours[n]) fitPoints(tours[n].points); }
function CenterTours() {
  var all = [];
  for (var n in tours) all = all.concat(tours[n].points);
  fitPoints(all);
}
function CenterNoPlanned() {
  fitPoints(noPlanned.map(function (m) { return m.getLatLng(); }));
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
  iti.line = L.polyline(iti.points, { color: String(color), weight: Number(weight), opacity: 0.45 }).addTo(map);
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
  var m = L.circleMarker([Number(lat), Number(lon)], { radius: 6, color: '#fff', weight: 2, fillColor: '#1a7f37', fillOpacity: 1 });
  if (String(text) !== '') m.bindPopup(textElement(text));
  clientMarkers.push(m.addTo(map));
}
function ClearClients() { removeAll(clientMarkers); }

// ---- Creation by clicks ----
function writeResult() {
  resultInput().value = creationPoints.map(function (p) {
    return Math.round(p.lat * 100000) + ';' + Math.round(p.lng * 100000) + '/';
  }).join('');
}
function beginCreation(mode) {
  removeAll(creationMarkers);
  creationPoints = [];
  resultInput().value = '';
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
  resultInput().value = '';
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
  if (!geocodeUrl) { showStatus('Recherche d\u2019adresse non configurée : ' + q); return; }
  showStatus('Recherche : ' + q);
  fetch(geocodeUrl.split('{q}').join(encodeURIComponent(q)))
    .then(function (r) { if (!r.ok) throw new Error(r.status); return r.json(); })
    .then(function (found) {
      if (!Array.isArray(found) || !found.length) { showStatus('Adresse introuvable : ' + q); return; }
      var lat = Number(found[0].lat), lon = Number(found[0].lon);
      if (!isFinite(lat) || !isFinite(lon)) { showStatus('Adresse introuvable : ' + q); return; }
      SetMarkerAlone(lat, lon);
      aloneMarker.bindPopup(textElement(found[0].display_name || q)).openPopup();
      map.setView([lat, lon], 16);
      showStatus(found[0].display_name || q);
    })
    .catch(function () { showStatus('Adresse introuvable : ' + q); });
}

// ---- What tests and the program read back ----
function tarnivoMapState() {
  var lines = 0, markers = 0;
  map.eachLayer(function (l) {
    if (l instanceof L.Polyline) lines++;
    else if (l instanceof L.Marker || l instanceof L.CircleMarker) markers++;
  });
  return { polylines: lines, markers: markers, ready: true };
}
