#!/usr/bin/env python3
"""Draws the shipped report templates (app/reports/*.fr3) in the program's template format.

The templates are ordinary files that users edit in the designer; this script is how the
shipped versions were first drawn, kept so that a layout change can be made in one place and
all variants (plain / with background) follow. Run: tools/make-report-templates.py
"""
import os
from xml.sax.saxutils import escape, quoteattr

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'app', 'reports')


def num(v):
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return s if s != '-0' else '0'


class Page:
    def __init__(self, name='Page1', dotmatrix=False):
        self.name = name
        self.dotmatrix = dotmatrix
        self.back = []   # the blank form: boxes, lines, captions
        self.data = []   # what the program fills

    # ---- background ----
    def frame(self, x, y, w, h, lw=0.3, name=''):
        self.back.append(('frame', dict(name=name, left=x, top=y, width=w, height=h, linewidth=lw), None))

    def hline(self, x, y, w, lw=0.3):
        self.back.append(('line', dict(name='', left=x, top=y, width=w, height=0, linewidth=lw), None))

    def vline(self, x, y, h, lw=0.3):
        self.back.append(('line', dict(name='', left=x, top=y, width=0, height=h, linewidth=lw), None))

    def caption(self, x, y, w, h, text, size=5, bold=False, halign='left', valign='top', fill=None, wrap=True):
        attrs = dict(name='', left=x, top=y, width=w, height=h, font='Tahoma', size=size, halign=halign,
                     valign=valign, wordwrap=1 if wrap else 0)
        if bold:
            attrs['bold'] = 1
        if fill:
            attrs['fill'] = fill
        self.back.append(('memo', attrs, text))

    def box(self, x, y, w, h, text, size=5):
        """A framed box with its caption in the top left corner."""
        self.frame(x, y, w, h)
        self.caption(x, y, w, 3, text, size=size)

    # ---- data ----
    def memo(self, name, x, y, w, h, text='', size=8, bold=False, halign='left', valign='top', wrap=True,
             font='Tahoma'):
        attrs = dict(name=name, left=x, top=y, width=w, height=h, font=font, size=size, halign=halign,
                     valign=valign, wordwrap=1 if wrap else 0)
        if bold:
            attrs['bold'] = 1
        self.data.append(('memo', attrs, text))

    def field(self, name, x, y, w, h, field, **kw):
        self.memo(name, x, y, w, h, '[DataSet."%s"]' % field, **kw)

    def logo(self, x, y, w, h):
        # The forwarder's logo belongs to the printed form: pre-printed paper carries its own.
        self.back.append(('picture', dict(name='picLogo', left=x, top=y, width=w, height=h), None))

    def xml(self, background):
        counters = {}
        out = ['  <page name=%s width="210" height="297" orientation="portrait" left="0" top="0" right="0"'
               ' bottom="0" dotmatrix="%d">' % (quoteattr(self.name), 0 if background else 1)]
        for kind, attrs, text in (self.back if background else []) + self.data:
            if not attrs['name']:
                # Every object has a name, as the designer expects: Caption1, Frame1, Line1 ...
                label = {'memo': 'Caption', 'frame': 'Frame', 'line': 'Line'}.get(kind, 'Picture')
                counters[label] = counters.get(label, 0) + 1
                attrs = dict(attrs, name='%s%d' % (label, counters[label]))
            a = ' '.join('%s=%s' % (k, quoteattr(num(v) if isinstance(v, float) else str(v)))
                         for k, v in attrs.items())
            if kind == 'memo':
                out.append('    <memo %s>%s</memo>' % (a, escape(text)))
            else:
                out.append('    <%s %s/>' % (kind, a))
        out.append('  </page>')
        return '\n'.join(out)


def write(name, pages, background):
    text = '<?xml version="1.0" encoding="UTF-8"?>\n<report version="1">\n'
    text += '\n'.join(p.xml(background) for p in pages) + '\n</report>\n'
    with open(os.path.join(OUT, name), 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)


# --------------------------------------------------------------------------------------------
# Air waybill
# --------------------------------------------------------------------------------------------

L, R, M = 8.0, 202.0, 105.0     # left edge, right edge, middle of the form
W = R - L

# The program's inner gap between a text box and its text, in mm.
MEMO_PAD = 0.6
# The fixed-pitch font of texts laid out in columns with blanks, as the forms show them, and the
# advance of one character: 1233/2048 em of DejaVu Sans Mono, in mm at 8 pt.
GOODS_FONT = 'DejaVu Sans Mono'
GOODS_SIZE = 8
GOODS_ADVANCE = 1233 / 2048 * GOODS_SIZE * 25.4 / 72
# Where the FBL form's goods columns end, in characters from the left (22, 24, 34, 16, 16 wide).
GOODS_COLUMN_ENDS = [22, 46, 80, 96, 112]


def awb_page():
    p = Page('AWB')
    # Top line: the waybill number on both sides.
    p.caption(L, 4, 60, 3, 'Air Waybill number', size=5)
    p.field('memMAWBTop', L, 7, 60, 5, 'MAWB', size=10, bold=True)
    p.caption(150, 4, 52, 3, 'HAWB', size=5, halign='right')
    p.memo('frxHAWB', 130, 7, 72, 5, '', size=10, bold=True, halign='right')

    # ---- left column: the parties ----
    y = 13.0
    p.box(L, y, M - L, 27, "Shipper's Name and Address")
    p.box(60, y, M - 60, 7, "Shipper's Account Number")
    p.field('memShippersAccountNo', 60, y + 2.8, M - 60, 4, 'ShippersAccountNo')
    p.field('memNameShipper', L, y + 4, 52, 4, 'NameShipper', bold=True)
    p.field('memStreetShipper', L, y + 8, M - L, 4, 'StreetShipper')
    p.memo('frxZIPStreetShipper', L, y + 12, M - L, 4)
    p.field('memCountryShipper', L, y + 16, M - L, 4, 'CountryShipper')
    p.field('memNoteShipper', L, y + 20.5, M - L, 6, 'NoteShipper', size=7)

    y = 40.0
    p.box(L, y, M - L, 27, "Consignee's Name and Address")
    p.box(60, y, M - 60, 7, "Consignee's Account Number")
    p.field('memConsigneesAccountNo', 60, y + 2.8, M - 60, 4, 'ConsigneesAccountNo')
    p.field('memNameConsignee', L, y + 4, 52, 4, 'NameConsignee', bold=True)
    p.field('memStreetConsignee', L, y + 8, M - L, 4, 'StreetConsignee')
    p.memo('frxZIPCityConsignee', L, y + 12, M - L, 4)
    p.field('memCountryConsignee', L, y + 16, M - L, 4, 'CountryConsignee')
    p.field('memNoteConsignee', L, y + 20.5, M - L, 6, 'NoteConsignee', size=7)

    y = 67.0
    p.box(L, y, M - L, 19, "Issuing Carrier's Agent Name and City")
    p.field('memNameIssuing', L, y + 3, M - L, 4, 'NameIssuing', bold=True)
    p.field('memStreetIssuing', L, y + 7, M - L, 4, 'StreetIssuing')
    p.memo('frxZIPCityIssuing', L, y + 11, M - L, 4)
    p.field('memCountryIssuing', L, y + 15, M - L, 4, 'CountryIssuing')

    y = 86.0
    p.box(L, y, 48, 8, "Agent's IATA Code")
    p.field('memAgentsIATACode', L, y + 3, 48, 4.5, 'AgentsIATACode')
    p.box(56, y, M - 56, 8, 'Account No.')
    p.field('memAccountNo', 56, y + 3, M - 56, 4.5, 'AccountNo')

    y = 94.0
    p.box(L, y, M - L, 8, 'Airport of Departure (Addr. of First Carrier) and Requested Routing')
    p.field('memDeparture', L, y + 3, M - L, 4.5, 'Departure')

    # ---- right column: issued by, conditions, accounting ----
    p.frame(M, 13, R - M, 27)
    p.caption(M, 13, 40, 3, 'Not negotiable', size=6, bold=True)
    p.caption(M, 16, 40, 5, 'Air Waybill', size=11, bold=True)
    p.caption(M, 21, 40, 3, 'Issued by', size=5)
    p.field('memNameIssuedBy', M, 24, 62, 4, 'NameIssuedBy', bold=True)
    p.field('memStreetIssuedBy', M, 28, 62, 4, 'StreetIssuedBy')
    p.memo('frxZIPCityIssuedBy', M, 32, 62, 4)
    p.field('memCountryIssuedBy', M, 36, 62, 4, 'CountryIssuedBy')
    p.logo(168, 15, 32, 20)

    p.frame(M, 40, R - M, 6)
    p.caption(M, 40.5, R - M, 5, 'Copies 1, 2 and 3 of this Air Waybill are originals and have the same validity.',
              size=6, valign='center')
    p.frame(M, 46, R - M, 21)
    p.caption(M + 1, 46.5, R - M - 2, 20,
              'The goods described here are accepted in apparent good order and condition (except as noted) '
              'for carriage under the conditions of contract on the reverse of this waybill. All goods may be '
              'carried by any means, including road or another carrier, unless the shipper gives other specific '
              'instructions here. The shipper\'s attention is drawn to the notice on the limitation of the '
              'carrier\'s liability. The shipper may raise that limit by declaring a higher value for carriage '
              'and paying the supplementary charge if required.', size=5.5)
    y = 67.0
    p.box(M, y, R - M, 27, 'Accounting Information')
    p.field('memAccountingInfo', M, y + 3, R - M, 23.5, 'AccountingInfo')
    p.box(M, 94, R - M, 8, 'Reference Number / Optional Shipping Information')
    p.field('memIdentification', M, 97, R - M, 4.5, 'Identification')

    # ---- routing row ----
    y = 102.0
    cols = [(L, 14, 'To', 'DataRD_1'), (22, 34, 'By First Carrier', 'DataRD_2'), (56, 10, 'to', 'DataRD_3'),
            (66, 10, 'by', 'DataRD_4'), (76, 10, 'to', 'DataRD_5'), (86, 10, 'by', 'DataRD_6'),
            (96, 12, 'Currency', 'DataRD_7'), (108, 10, 'CHGS Code', 'DataRD_8'),
            (118, 6, 'WT/VAL PPD', 'DataRD_9'), (124, 6, 'COLL', 'DataRD_10'),
            (130, 6, 'Other PPD', 'DataRD_11'), (136, 6, 'COLL', 'DataRD_12'),
            (142, 30, 'Declared Value for Carriage', 'DataRD_14'), (172, 30, 'Declared Value for Customs', 'DataRD_13')]
    for x, w, cap, field in cols:
        p.frame(x, y, w, 9)
        # The four narrow payment boxes take their two-word captions on two short lines, clear of the value.
        p.caption(x, y, w, 4.5, cap, size=3.5 if w <= 6 else 4.5)
        p.field('mem' + field, x, y + 4.2, w, 4.5, field, halign='center' if w <= 14 else 'left', wrap=False)

    y = 111.0
    p.box(L, y, 48, 8, 'Airport of Destination')
    p.field('memDestination', L, y + 3, 48, 4.5, 'Destination')
    p.box(56, y, 62, 8, 'Requested Flight / Date')
    p.field('memRequestedFlight', 56, y + 3, 62, 4.5, 'RequestedFlight')
    p.box(118, y, 30, 8, 'Amount of Insurance')
    p.field('memAmountOfInsurance', 118, y + 3, 30, 4.5, 'AmountOfInsurance')
    p.frame(148, y, R - 148, 8)
    p.caption(149, y + 0.3, R - 150, 7.5,
              'Insurance: when the carrier offers insurance and it is asked for, state the amount to be '
              'insured in the box "Amount of Insurance".', size=4.5)

    y = 119.0
    p.box(L, y, R - L, 14, 'Handling Information')
    p.field('memHandlingInfo', L, y + 3, 170, 10.5, 'HandlingInfo')
    p.box(180, y + 6, R - 180, 8, 'SCI')
    p.field('memSCI', 180, y + 9, R - 180, 4.5, 'SCI', halign='center')

    # ---- goods ----
    y, h = 133.0, 66.0
    head = 8.0
    goods = [(L, 14, 'No. of Pieces RCP', 'frxPCS', 'right'), (22, 18, 'Gross Weight', 'frxWeight', 'right'),
             (40, 6, 'kg lb', 'frxUnit', 'center'), (46, 8, 'Rate Class', 'frxRateClass', 'center'),
             (54, 14, 'Commodity Item No.', 'frxItemNo', 'right'),
             (68, 20, 'Chargeable Weight', 'frxChargeableWeight', 'right'),
             (88, 18, 'Rate / Charge', 'frxRateCharge', 'right'), (106, 22, 'Total', 'frxTotal', 'right')]
    for x, w, cap, name, align in goods:
        p.frame(x, y, w, h)
        p.caption(x, y, w, head, cap, size=5, halign='center', valign='center')
        p.memo(name, x, y + head + 1, w, h - head - 9, '', size=8, halign=align)
    p.frame(128, y, R - 128, h)
    p.caption(128, y, R - 128, head, 'Nature and Quantity of Goods (incl. Dimensions or Volume)', size=5,
              halign='center', valign='center')
    p.memo('frxGoods', 128, y + head + 1, R - 128, h - head - 2, '', size=8)
    p.hline(L, y + head, R - L)
    p.hline(L, y + h - 8, 128 - L)
    p.memo('frxTotalPCS', L, y + h - 7, 14, 5, '', size=8, bold=True, halign='right')
    p.memo('frxTotalWeight', 22, y + h - 7, 18, 5, '', size=8, bold=True, halign='right')
    p.memo('frxCelkem', 106, y + h - 7, 22, 5, '', size=8, bold=True, halign='right')

    # ---- charges ----
    y = 199.0
    rows = [('Weight Charge', 'ppWeightCharge', 'ccWeightCharge'),
            ('Valuation Charge', 'ppValuationCharge', 'ccValuationCharge'),
            ('Tax', 'ppTax', 'ccTax'),
            ('Total Other Charges Due Agent', 'ppOtherAgent', 'ccOtherAgent'),
            ('Total Other Charges Due Carrier', 'ppOtherCarrier', 'ccOtherCarrier')]
    rh = 8.0
    for i, (cap, pp, cc) in enumerate(rows):
        ry = y + i * rh
        p.frame(L, ry, 48, rh)
        p.frame(56, ry, 49, rh)
        p.caption(36, ry + 0.2, 40, 3, cap, size=4.5, halign='center', fill='#ffffffff')
        if i == 0:
            p.caption(L, ry + 0.2, 20, 3, 'Prepaid', size=4.5)
            p.caption(85, ry + 0.2, 20, 3, 'Collect', size=4.5, halign='right')
        p.field('mem' + pp, L, ry + 3.2, 48, 4.5, pp, halign='right')
        p.field('mem' + cc, 56, ry + 3.2, 49, 4.5, cc, halign='right')
    ry = y + 5 * rh
    p.frame(L, ry, 48, rh)
    p.frame(56, ry, 49, rh)
    p.caption(L, ry + 0.2, 48, 3, 'Total Prepaid', size=4.5, halign='center')
    p.caption(56, ry + 0.2, 49, 3, 'Total Collect', size=4.5, halign='center')
    p.field('memppTotal', L, ry + 3.2, 48, 4.5, 'ppTotal', halign='right', bold=True)
    p.field('memccTotal', 56, ry + 3.2, 49, 4.5, 'ccTotal', halign='right', bold=True)
    ry += rh
    p.box(L, ry, 48, rh, 'Currency Conversion Rates')
    p.field('memConversionRates', L, ry + 3.2, 48, 4.5, 'ConversionRates', halign='right')
    p.box(56, ry, 49, rh, 'CC Charges in Dest. Currency')
    p.field('memccCharges', 56, ry + 3.2, 49, 4.5, 'ccCharges', halign='right')
    ry += rh
    p.box(L, ry, 48, rh, "For Carrier's Use only at Destination")
    p.box(56, ry, 24, rh, 'Charges at Destination')
    p.field('memChargesDestination', 56, ry + 3.2, 24, 4.5, 'ChargesDestination', halign='right')
    p.box(80, ry, 25, rh, 'Total Collect Charges')
    p.field('memTotalCollectCharges', 80, ry + 3.2, 25, 4.5, 'TotalCollectCharges', halign='right')

    # Right of the charges: other charges, shipper's certification, execution.
    p.box(M, y, R - M, 30, 'Other Charges')
    # Code and amount columns with blanks between them: they line up in a fixed-pitch font.
    p.memo('frxOtherCharges', M, y + 3, R - M, 26.5, '', size=8, font=GOODS_FONT)
    p.frame(M, y + 30, R - M, 26)
    p.caption(M + 1, y + 30.5, R - M - 2, 9,
              'The shipper certifies that the particulars on the face hereof are correct and that, in so far as '
              'any part of the consignment contains dangerous goods, such part is properly described by name '
              'and is in proper condition for carriage by air according to the applicable regulations.', size=4.5)
    p.field('memAgentNameCompany', M, y + 40, R - M, 4.5, 'AgentNameCompany', halign='center')
    p.field('memAgentName', M, y + 45, R - M, 4.5, 'AgentName', halign='center')
    p.caption(M, y + 52.5, R - M, 3, 'Signature of Shipper or his Agent', size=4.5, halign='center')
    p.hline(M + 10, y + 52, R - M - 20, 0.2)
    p.frame(M, y + 56, R - M, 16)
    p.field('memAgentDate', M, y + 59, 30, 4.5, 'AgentDate', halign='center')
    p.field('memAgentCity', M + 30, y + 59, 35, 4.5, 'AgentCity', halign='center')
    p.hline(M + 2, y + 64, R - M - 4, 0.2)
    p.caption(M, y + 64.5, 30, 3, 'Executed on (date)', size=4.5, halign='center')
    p.caption(M + 30, y + 64.5, 35, 3, 'at (place)', size=4.5, halign='center')
    p.caption(M + 65, y + 64.5, R - M - 65, 6, 'Signature of Issuing Carrier or its Agent', size=4.5,
              halign='center')

    # Bottom line: number again, house number and the copy's name.
    y = 273.0
    p.field('memMAWBBottom', L, y, 60, 5, 'MAWB', size=10, bold=True)
    p.memo('frxHAWB2', 70, y, 60, 5, '', size=10, bold=True, halign='center')
    p.memo('memCopyName', 130, y, 72, 6, '[CopyName#]', size=11, bold=True, halign='right')
    p.hline(L, y + 7, R - L, 0.5)
    return p


CONDITIONS = [
    ('1. Definitions',
     'In these conditions "carrier" means every air carrier that carries or undertakes to carry the goods under '
     'this waybill or performs any other service incidental to such carriage; "waybill" means this air waybill '
     'and any record of the same contract kept by other means; "shipper" and "consignee" mean the persons named '
     'as such on the face of this waybill.'),
    ('2. Applicable rules',
     'Carriage under this waybill is subject to the rules of liability of the international convention that '
     'applies to it, where one applies, and otherwise to the law of the country of departure. Nothing in these '
     'conditions waives a right that such rules give the shipper or the consignee.'),
    ('3. Limitation of liability',
     'Unless the shipper has declared a higher value for carriage on the face of this waybill and paid any '
     'supplementary charge, the carrier\'s liability for loss, damage or delay is limited to the amount per '
     'kilogramme set by the applicable rules. The weight of the package concerned is used to compute the limit.'),
    ('4. Acceptance of goods',
     'The carrier accepts the goods in apparent good order and condition unless otherwise noted. The carrier may '
     'refuse goods whose nature, packing or documentation does not allow safe carriage by air, and may inspect '
     'any package to satisfy itself that the goods are acceptable.'),
    ('5. Routing and substitution',
     'The carrier may carry the goods by any route, stop at any place and transfer them to another carrier or '
     'to road transport where the flight cannot be performed as planned. Times shown for flights are not '
     'guaranteed and form no part of this contract.'),
    ('6. Charges',
     'The shipper guarantees payment of all charges, advances and disbursements of the carrier. Charges marked '
     'collect are payable by the consignee on delivery; if the consignee does not pay them, the shipper remains '
     'liable for them.'),
    ('7. Delivery',
     'Unless otherwise agreed, the carrier notifies the consignee of the arrival of the goods. Delivery is made to '
     'the consignee or its agent against payment of the collect charges and on presentation of the documents '
     'that the authorities of the place of destination require.'),
    ('8. Complaints',
     'A complaint must be made in writing to the carrier within fourteen days of receipt of the goods in the case '
     'of damage, within twenty-one days of the date on which the goods were placed at the consignee\'s disposal '
     'in the case of delay, and within one hundred and twenty days of the date of the waybill in the case of '
     'non-delivery.'),
    ('9. Customs and other formalities',
     'The shipper shall supply the information and documents that customs, police and other public authorities '
     'require before the goods can be delivered, and is liable to the carrier for any loss or expense caused by '
     'their absence, inadequacy or inaccuracy.'),
    ('10. Time limit for actions',
     'Any right to damages is extinguished if an action is not brought within two years of the date of arrival '
     'at the destination or of the date on which the aircraft ought to have arrived.'),
    ('11. Agents and servants',
     'These conditions also apply to the carrier\'s agents, servants and representatives and to any person whose '
     'aircraft is used by the carrier for the carriage, each of whom may rely on them.'),
    ('12. Variation',
     'No agent, servant or representative of the carrier may alter, modify or waive any of these conditions.'),
]


def reverse_page():
    p = Page('Reverse')
    p.caption(L, 8, W, 8, 'CONDITIONS OF CONTRACT', size=14, bold=True, halign='center', valign='center')
    p.caption(L, 17, W, 10,
              'NOTICE CONCERNING CARRIERS\' LIMITATION OF LIABILITY: if the carriage involves a final destination '
              'or stop in a country other than the country of departure, international rules may apply and may '
              'limit the liability of the carrier for loss of, damage to or delay of the goods.', size=7,
              halign='center')
    p.hline(L, 28, W, 0.4)
    colw = (W - 8) / 2
    y = [31.0, 31.0]
    per_col = (len(CONDITIONS) + 1) // 2
    for i, (title, text) in enumerate(CONDITIONS):
        c = 0 if i < per_col else 1
        x = L + c * (colw + 8)
        p.caption(x, y[c], colw, 4, title, size=7.5, bold=True)
        lines = len(text) // 88 + 2
        hgt = lines * 3.2
        p.caption(x, y[c] + 4, colw, hgt, text, size=7)
        y[c] += 4 + hgt + 3
    p.hline(L, 282, W, 0.4)
    p.caption(L, 283, W, 4, 'These conditions form part of the contract of carriage made by the air waybill on the '
              'face of this sheet.', size=6, halign='center')
    return p


# --------------------------------------------------------------------------------------------
# Bills of lading: three layouts of the same document
# --------------------------------------------------------------------------------------------

def fbl_page(layout):
    p = Page(layout)
    # Layout geometry: FIATA is the standard arrangement; Morvane puts the forwarder's header at
    # the top with a larger logo; KTV sets the five routing places side by side in one row.
    top = {'FIATA': 8.0, 'Morvane': 30.0, 'KTV': 10.0}[layout]
    half = M
    bh = 25.0
    if layout == 'Morvane':
        # The forwarder's name and all four address lines, as the other layouts print them.
        p.frame(L, 6, W, 23)
        p.logo(L + 2, 8, 50, 18)
        p.field('memAgentNameHeader', 62, 7, 138, 6, 'Agent_name', size=12, bold=True, halign='right')
        for k in range(1, 5):
            p.field('memAgentAdr%dHeader' % k, 62, 9 + k * 4, 138, 4, 'Agent_adr%d' % k, halign='right')
    # Parties at the left
    parties = [('Consignor', 'Consignor_'), ('Consigned to order of', 'ConsignedOrder_'),
               ('Notify address', 'NotifyAdr_')]
    for i, (cap, prefix) in enumerate(parties):
        y = top + i * bh
        p.box(L, y, half - L, bh, cap)
        for k in range(1, 6):
            p.field('mem%s%d' % (prefix, k), L, y + 3 + (k - 1) * 4.3, half - L, 4.3, '%s%d' % (prefix, k),
                    bold=(k == 1))
    # Right: title, forwarder, additional information
    p.frame(half, top, R - half, bh)
    p.caption(half + 2, top + 1, 30, 7, 'FBL', size=16, bold=True)
    p.caption(half + 2, top + 8, 90, 5, 'NEGOTIABLE MULTIMODAL TRANSPORT BILL OF LADING', size=8.5, bold=True)
    p.caption(half + 2, top + 14, 95, 10,
              'issued subject to the standard conditions for multimodal transport documents printed on the '
              'reverse of the original bill.', size=6)
    p.caption(R - 42, top + 1, 40, 3, 'B/L No.', size=5, halign='right')
    p.field('memblno', R - 52, top + 3.5, 50, 5, 'blno', size=10, bold=True, halign='right')
    y = top + bh
    p.frame(half, y, R - half, bh)
    if layout != 'Morvane':
        p.logo(half + 2, y + 2, 40, 21)
        p.field('memAgent_name', half + 44, y + 2, R - half - 46, 4.3, 'Agent_name', bold=True)
        for k in range(1, 5):
            p.field('memAgent_adr%d' % k, half + 44, y + 2 + k * 4.3, R - half - 46, 4.3, 'Agent_adr%d' % k)
    else:
        p.caption(half + 2, y + 2, R - half - 4, 20,
                  'The forwarder takes charge of the goods in apparent good order and condition at the place of '
                  'receipt for transport and delivery as stated in this bill.', size=6.5)
    y = top + 2 * bh
    p.box(half, y, R - half, bh, 'Additional information')
    p.field('memtext1', half, y + 3, R - half, 4.3, 'text1')
    p.field('memtext2', half, y + 7.3, R - half, 4.3, 'text2')
    # Routing
    y = top + 3 * bh
    route = [('Place of receipt', 'PlaceOfReceipt'), ('Ocean vessel', 'OceanVessel'),
             ('Port of loading', 'PortOfLoading'), ('Port of discharge', 'PortOfDischarge'),
             ('Place of delivery', 'PlaceOfDelivery')]
    if layout == 'KTV':
        cw = W / 5
        for i, (cap, field) in enumerate(route):
            p.box(L + i * cw, y, cw, 9, cap)
            p.field('mem' + field, L + i * cw, y + 3.5, cw, 4.6, field)
        y += 9
    else:
        cw = W / 3
        cells = [(L, y), (L + cw, y), (L + 2 * cw, y), (L, y + 8), (L + cw, y + 8)]
        for (cap, field), (x, cy) in zip(route, cells):
            p.box(x, cy, cw, 8, cap)
            p.field('mem' + field, x, cy + 3, cw, 4.6, field)
        p.frame(L + 2 * cw, y + 8, cw, 8)
        y += 16
    # Goods down to the closing blocks
    gh = 235.0 - y
    p.frame(L, y, W, gh)
    # The clerk lays the goods out in columns with blanks on the form's fixed-pitch memo; the
    # print uses the same font, and the column heads stand on the same character grid.
    heads = ['Marks and numbers', 'Number and kind of packages', 'Description of goods', 'Gross weight',
             'Measurement']
    # A head's edge stands half a character before its column's first character.
    edges = [L] + [L + MEMO_PAD + (cells - 0.5) * GOODS_ADVANCE for cells in GOODS_COLUMN_ENDS[:-1]] + [R]
    for i, cap in enumerate(heads):
        x, w = edges[i], edges[i + 1] - edges[i]
        p.frame(x, y, w, 6)
        p.caption(x, y, w, 6, cap, size=5.5, halign='center', valign='center')
    p.field('memTextDetail', L, y + 7, W, gh - 12, 'TextDetail', size=GOODS_SIZE, font=GOODS_FONT)
    p.caption(L, y + gh - 4, W, 4, 'Particulars above according to the declaration of the consignor', size=5.5,
              halign='center')
    y += gh
    # Insurance, freight, originals
    # The marks follow the form's choice: "frxInsurance" is value 1, "frxInsurance2" value 2.
    p.box(L, y, 60, 14, 'Cargo insurance through the undersigned')
    p.frame(L + 2, y + 4, 4, 4, 0.2)
    p.memo('frxInsurance', L + 2, y + 4, 4, 4, '', size=8, bold=True, halign='center', valign='center')
    p.caption(L + 7, y + 4.3, 50, 4, 'not covered', size=6)
    p.frame(L + 2, y + 9, 4, 4, 0.2)
    p.memo('frxInsurance2', L + 2, y + 9, 4, 4, '', size=8, bold=True, halign='center', valign='center')
    p.caption(L + 7, y + 9.3, 50, 4, 'covered according to attached policy', size=6)
    p.box(68, y, 67, 14, 'Freight amount')
    p.field('memFreightAmount', 68, y + 3, 67, 10, 'FreightAmount')
    p.box(135, y, R - 135, 14, 'Freight payable at')
    p.field('memFreightPayable', 135, y + 3, R - 135, 10, 'FreightPayable')
    y += 14
    p.box(L, y, 60, 12, 'Number of original FBLs')
    p.field('memNumberOriginal', L, y + 3, 60, 8.5, 'NumberOriginal')
    p.box(68, y, 67, 12, 'Place and date of issue')
    p.field('memPlaceDateIssue', 68, y + 3, 67, 8.5, 'PlaceDateIssue')
    p.box(135, y, R - 135, 26, 'Stamp and signature')
    p.field('memtext4', 135, y + 3, R - 135, 22, 'text4', size=7)
    y += 12
    p.frame(L, y, 127, 14)
    p.caption(L + 1, y + 0.5, 125, 13,
              'In witness whereof the stated number of original bills of lading, all of this tenor and date, have '
              'been signed; one of them being accomplished, the others stand void. One original, duly endorsed, '
              'must be surrendered in exchange for the goods or a delivery order.', size=5.5)
    p.memo('memCopyName', L, 281, W, 6, '[CopyName#]', size=11, bold=True, halign='right')
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    awb = awb_page()
    write('awb.fr3', [awb], background=False)
    write('awb_bcg.fr3', [awb], background=True)
    write('awbreverse.fr3', [reverse_page()], background=True)
    for layout in ('FIATA', 'Morvane', 'KTV'):
        page = fbl_page(layout)
        write('%s.fr3' % layout, [page], background=False)
        write('%s_bcg.fr3' % layout, [page], background=True)


if __name__ == '__main__':
    main()
