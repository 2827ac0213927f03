// The display currencies the shop can choose, each written in its own locale's format.
export interface CurrencyInfo {
  code: string;
  name: string;
  locale: string;
}

const catalogue: [code: string, name: string, locale: string][] = [
  ['INR', 'Indian Rupee', 'en-IN'],
  ['USD', 'US Dollar', 'en-US'],
  ['EUR', 'Euro', 'en-IE'],
  ['GBP', 'British Pound', 'en-GB'],
  ['AED', 'UAE Dirham', 'ar-AE'],
  ['SAR', 'Saudi Riyal', 'ar-SA'],
  ['CAD', 'Canadian Dollar', 'en-CA'],
  ['AUD', 'Australian Dollar', 'en-AU'],
  ['JPY', 'Japanese Yen', 'ja-JP'],
  ['SGD', 'Singapore Dollar', 'en-SG'],
  ['MYR', 'Malaysian Ringgit', 'ms-MY'],
  ['THB', 'Thai Baht', 'th-TH'],
  ['CHF', 'Swiss Franc', 'de-CH'],
  ['CNY', 'Chinese Yuan', 'zh-CN'],
  ['HKD', 'Hong Kong Dollar', 'zh-HK'],
  ['NPR', 'Nepalese Rupee', 'ne-NP'],
  ['LKR', 'Sri Lankan Rupee', 'si-LK'],
  ['PKR', 'Pakistani Rupee', 'ur-PK'],
  ['BDT', 'Bangladeshi Taka', 'bn-BD'],
  ['ZAR', 'South African Rand', 'en-ZA'],
  ['BRL', 'Brazilian Real', 'pt-BR'],
  ['MXN', 'Mexican Peso', 'es-MX'],
  ['RUB', 'Russian Ruble', 'ru-RU'],
  ['KRW', 'South Korean Won', 'ko-KR'],
  ['IDR', 'Indonesian Rupiah', 'id-ID'],
  ['PHP', 'Philippine Peso', 'en-PH'],
  ['VND', 'Vietnamese Dong', 'vi-VN'],
  ['TRY', 'Turkish Lira', 'tr-TR'],
  ['NGN', 'Nigerian Naira', 'en-NG'],
  ['EGP', 'Egyptian Pound', 'ar-EG'],
  ['NZD', 'New Zealand Dollar', 'en-NZ'],
  ['SEK', 'Swedish Krona', 'sv-SE'],
  ['NOK', 'Norwegian Krone', 'nb-NO'],
  ['DKK', 'Danish Krone', 'da-DK'],
  ['PLN', 'Polish Zloty', 'pl-PL'],
  ['CZK', 'Czech Koruna', 'cs-CZ'],
  ['HUF', 'Hungarian Forint', 'hu-HU'],
  ['ILS', 'Israeli Shekel', 'he-IL'],
  ['KWD', 'Kuwaiti Dinar', 'ar-KW'],
  ['QAR', 'Qatari Riyal', 'ar-QA'],
  ['OMR', 'Omani Rial', 'ar-OM'],
  ['BHD', 'Bahraini Dinar', 'ar-BH'],
  ['JOD', 'Jordanian Dinar', 'ar-JO'],
  ['MAD', 'Moroccan Dirham', 'ar-MA'],
  ['KES', 'Kenyan Shilling', 'en-KE'],
  ['GHS', 'Ghanaian Cedi', 'en-GH'],
  ['TWD', 'Taiwan Dollar', 'zh-TW'],
  ['COP', 'Colombian Peso', 'es-CO'],
  ['CLP', 'Chilean Peso', 'es-CL'],
  ['ARS', 'Argentine Peso', 'es-AR'],
  ['PEN', 'Peruvian Sol', 'es-PE'],
  ['UAH', 'Ukrainian Hryvnia', 'uk-UA'],
  ['RON', 'Romanian Leu', 'ro-RO'],
  ['BGN', 'Bulgarian Lev', 'bg-BG'],
  ['ISK', 'Icelandic Krona', 'is-IS'],
];

export const supportedCurrencies: readonly CurrencyInfo[] = Object.freeze(
  catalogue.map(([code, name, locale]) => Object.freeze({ code, name, locale })),
);

// A code outside the catalogue is treated as rupees.
export function getCurrencyInfo(code: string): CurrencyInfo {
  return supportedCurrencies.find((info) => info.code === code) ?? supportedCurrencies[0];
}

// Plain-text prefixes for PDF documents, whose fonts lack most currency signs.
export const pdfCurrencyPrefixes: Readonly<Record<string, string>> = Object.freeze({
  INR: 'Rs.',
  USD: '$',
  GBP: 'GBP ',
});

export function pdfCurrencyPrefix(code: string): string {
  return pdfCurrencyPrefixes[code] ?? `${code} `;
}
